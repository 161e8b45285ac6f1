#pragma once
// The one handler through which the interface reports to the game.
class kxFormDX;
class kxFormDXElement;

// Root form (null when the element has none), element, event number, user value.
using kxFormDXEventCallback = void (*)(kxFormDX* root, kxFormDXElement* element, int event, void* user);
