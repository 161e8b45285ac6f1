#pragma once
// The application flag word and the game mode that every subsystem reads.
#include "platform/base/WinTypes.h"

namespace AppFlag {
enum : DWORD {
    Active = 1u << 0,
    Fullscreen = 1u << 1,
    Stencil = 1u << 2,
    DrawObjects = 1u << 4,
    Shadows = 1u << 5,
    Mirror = 1u << 6,
    AutoQuality = 1u << 7,
    DebugContacts = 1u << 8,
    StillBackground = 1u << 12,
    CameraRecentre = 1u << 13,
    LevelTransition = 1u << 22,
    StatisticsShown = 1u << 23,
    MainPass = 1u << 24,
    Loading = 1u << 25,
    HighScoresShown = 1u << 26,
    OnlineScoresPending = 1u << 27,
    ConsoleShown = 1u << 28,
    Paused = 1u << 29,
    WallActive = 1u << 30,
};
// Bits 1, 2, 4, 5, 6 and 7: full screen, stencil, objects, shadows, mirror
// and the automatic quality drop.
constexpr DWORD StartValue = 0xF6;
} // namespace AppFlag

namespace GameMode {
enum : int { Playing = 1, Menu = 2 };
} // namespace GameMode

extern DWORD g_appFlags;
extern int g_gameMode;

inline bool HasAppFlag(DWORD bits)
{
    return (g_appFlags & bits) != 0;
}
inline void SetAppFlag(DWORD bits, bool on)
{
    g_appFlags = on ? (g_appFlags | bits) : (g_appFlags & ~bits);
}
