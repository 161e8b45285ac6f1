#include "flow/LoadingBar.h"

void SetLoadingProgress(float) {}
