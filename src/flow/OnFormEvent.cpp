#include "flow/OnFormEvent.h"

void OnFormEvent(kxFormDXElement*, kxFormDXElement*, int, void*) {}
