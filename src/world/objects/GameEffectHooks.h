#pragma once
// What the game commands and the prizes reach above the world: the captions,
// the text tables, the HUD's counters, the lives, the level flow, the camera,
// the step length, the application's loading state and the display mode.
// Start-up points them at their owners (app/GameWiring.cpp); an unset hook
// does nothing and answers 0, false or an empty text, so the world runs and
// tests headless.
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <string>

// One caption as the caption manager takes it, its centre given as fractions
// of the back buffer (the world knows no back buffer) and in the game's font.
struct CaptionRequest {
    std::int32_t fontSize = 24;
    std::u16string text;
    std::uint32_t duration = 0;
    float speed = 1.0f;
    std::int32_t effect = 0;
    float centreX = 0.5f;
    float centreY = 0.5f;
    float depth = 0.0f;
    float lineSpacing = 1.0f;
    DWORD colour = 0xFFFFFFFF;
    DWORD shadowColour = 0xFF000000;
    float shadowX = 0.0f;
    float shadowY = 0.0f;
};

// A caption is named by the id the caption manager gave it; an id whose
// caption has ended names nothing, so it can never reach a newer caption.
using CaptionId = std::uint64_t; // 0 = none

struct GameEffectHooks {
    // kxTextEffectManager::AddCaption; 0 when none was made.
    CaptionId (*addCaption)(const CaptionRequest& caption) = nullptr;
    // kxTextEffectManager::FadeOut of the caption if it still lives.
    void (*fadeOutCaption)(CaptionId caption) = nullptr;
    // LookupTextW in the current language (the key itself when it has none).
    std::u16string (*lookupText)(const char* key) = nullptr;
    // CScoreLibrary::AddLives.
    void (*addLives)(std::int32_t n) = nullptr;
    // The HUD's lives and diamond counters.
    void (*updateLivesDisplay)() = nullptr;
    void (*updateDiamondDisplay)() = nullptr;
    // EndLevel of the level flow.
    void (*endLevel)(DWORD delayMs, bool won) = nullptr;
    // CCamera::Quake.
    void (*quakeCamera)() = nullptr;
    // g_frameStep: the milliseconds of the current step.
    DWORD (*frameStep)() = nullptr;
    // AppFlag::LevelTransition, and setting AppFlag::Loading.
    bool (*levelTransition)() = nullptr;
    void (*setLoading)(bool on) = nullptr;
    // ResetDevice to a display mode, full screen or windowed.
    void (*resetDevice)(std::int32_t modeIndex, bool fullScreen) = nullptr;
};

extern GameEffectHooks g_gameEffectHooks;
