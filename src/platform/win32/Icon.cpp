/*
 * Loads numbered BMP icons and keeps them in g_icons for reuse. The HICON handed out is the
 * address of the cached surface, which the map owns, so handles last until FreeIcons.
 */
#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/FileSystem.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/WinIcon.h"

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// Converted once to one pixel format, so that reading them back needs no
// knowledge of the file's layout.
std::map<int, std::unique_ptr<SDL_Surface, SurfaceDeleter>> g_icons;

// Finds the handle by comparing addresses and never dereferences it, so an unknown or null handle
// gives null.
SDL_Surface* Surface(HICON icon)
{
    for (const auto& entry : g_icons)
        if (reinterpret_cast<HICON>(entry.second.get()) == icon)
            return entry.second.get();
    return nullptr;
}

} // namespace

HICON LoadIconA(HINSTANCE, const char* name)
{
    // The pointer must carry a small integer, not text; real strings are refused.
    if (!name || !IS_INTRESOURCE(name))
        return nullptr;
    const int number = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    const auto found = g_icons.find(number);
    if (found != g_icons.end())
        return reinterpret_cast<HICON>(found->second.get());
    std::vector<std::uint8_t> bytes;
    if (!qvx::ReadWholeFile("Data/Icons/" + std::to_string(number) + ".bmp", bytes, std::size_t(4) << 20) || bytes.empty())
        return nullptr;
    // SDL reads straight from bytes without copying, so the vector must live through this call.
    // The final 1 makes SDL close the stream, even on failure.
    SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!loaded)
        return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!converted)
        return nullptr;
    // Only successes are cached, so a failed icon is tried again at the next call.
    g_icons[number].reset(converted);
    return reinterpret_cast<HICON>(converted);
}

namespace qvx {

bool ReadIconPixels(HICON icon, int& width, int& height, std::uint32_t* pixels, int capacity)
{
    SDL_Surface* surface = Surface(icon);
    if (!surface)
        return false;
    width = surface->w;
    height = surface->h;
    // Null pixels is a size query and succeeds. Too small a buffer fails, but the size is already
    // set: a 32 by 32 icon needs a capacity of 1024.
    if (!pixels || capacity < width * height)
        return pixels == nullptr;
    for (int y = 0; y < height; ++y) {
        // Steps by pitch, as SDL may pad rows beyond width times four bytes.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 std::size_t(y) * std::size_t(surface->pitch));
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = row[x];
    }
    return true;
}

void FreeIcons() { g_icons.clear(); }

bool ShowIconOnWindow(SDL_Window* window, HICON icon)
{
    SDL_Surface* surface = Surface(icon);
    if (!window || !surface)
        return false;
    SDL_SetWindowIcon(window, surface);
    return true;
}

} // namespace qvx
