#pragma once
// SDL keys to virtual-key codes (internal to this layer).
#include <SDL.h>

#include "platform/base/WinTypes.h"

namespace qvx::win32 {

// 0 for keys the game has no code for.
UINT VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);

} // namespace qvx::win32
