#include "flow/OnFormEvent.h"

void OnFormEvent(kxFormDX*, kxFormDXElement*, int, void*) {}
