#pragma once
// The game's handler of every form event.
class kxFormDXElement;

void OnFormEvent(kxFormDXElement* root, kxFormDXElement* element, int event, void* user);
