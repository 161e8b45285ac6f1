#pragma once
// The one handler through which the interface reports to the game.
class kxFormDXElement;

// Root form (the element's nearest ancestor of type form, or itself; null
// when it has none), element, event number (kxFormDXEvent), user value.
using kxFormDXEventCallback = void (*)(kxFormDXElement* root, kxFormDXElement* element, int event, void* user);
