#pragma once
// The game's handler of every form event.
class kxFormDX;
class kxFormDXElement;

void OnFormEvent(kxFormDX* root, kxFormDXElement* element, int event, void* user);
