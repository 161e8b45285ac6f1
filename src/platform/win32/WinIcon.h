#pragma once
// Icons of the module, Windows-shaped. Where a Windows program keeps its icon
// resources inside the program file, the game ships them as files beside its
// data: resource number n is "Data/Icons/<n>.bmp" under the working folder
// (a 32-bit bitmap with alpha). A window gets its class's large icon, else its
// small one.
#include <cstdint>

#include "platform/win32/WinWindow.h"

// A resource number in place of a name.
inline const char* MAKEINTRESOURCEA(int number)
{
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(static_cast<std::uint16_t>(number)));
}
inline bool IS_INTRESOURCE(const char* name)
{
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

// The icon resource of that number; null when it is missing or unreadable
// (the window then shows the system's default). Named resources are not
// supported. The icon is shared and lives until DestroyAllWindows.
HICON LoadIconA(HINSTANCE instance, const char* name);

namespace qvx {

// The icon's pixels, 32-bit 0xAARRGGBB, row by row from the top; false for
// null or an unknown handle.
bool ReadIconPixels(HICON icon, int& width, int& height, std::uint32_t* pixels, int capacity);

// The icon the window was given, null when none.
HICON GetWindowIcon(HWND window);

// Frees the loaded icons (with the windows, at exit and between tests).
void FreeIcons();

} // namespace qvx
