#pragma once
// What the game flow reaches above itself: the game's global managers, its
// flag word, the profile's progress, the settings file and the device. The
// flow sits below the application, so start-up points these at the game's
// own objects (app/FlowWiring.cpp); tests point them at their own. Unset
// pointers and hooks are skipped, so every screen operation runs headless.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

class kxFormDXManager;
class kxFormDXElement;
class kxFontManager;
class kxTextEffectManager;
class CTextTable;
class CSoundManager;
class CScoreTable;

struct FlowDisplayMode {
    UINT width = 0, height = 0, bits = 0;
};

struct FlowHooks {
    kxFormDXManager* forms = nullptr;
    kxFontManager* fonts = nullptr;
    kxTextEffectManager* captions = nullptr;
    CTextTable* texts = nullptr;
    CSoundManager* sound = nullptr;
    CScoreTable* scores = nullptr;

    DWORD* frameTime = nullptr;

    // The profile's progress (saved with it) and the paths of the two files.
    int* maxLN = nullptr;
    int* lastGS = nullptr;
    int* lastGLe = nullptr;
    int* lastGLi = nullptr;
    DWORD* levelPT = nullptr;
    DWORD* totalGT = nullptr;
    DWORD* totalFC = nullptr;
    std::string* currentProfile = nullptr;
    std::string* batPicture = nullptr;
    const std::string* settingsPath = nullptr;
    const std::string* scoresPath = nullptr;
    const std::string* fontName = nullptr;
    const std::string* fontNameCommon = nullptr;

    // The settings file's profile operations.
    HRESULT (*saveSettings)() = nullptr;
    HRESULT (*loadSettings)(const char* profile) = nullptr;
    HRESULT (*fillProfileList)(kxFormDXElement* list) = nullptr;
    HRESULT (*addProfile)(const char* name) = nullptr;
    HRESULT (*deleteProfile)(const char* name) = nullptr;
    HRESULT (*renameProfile)(const char* oldName, const char* newName) = nullptr;
    HRESULT (*checkNewProfileName)(const char* name) = nullptr;

    // The device: the back buffer's size, one frame of the forms alone (the
    // loading bar draws outside the main loop), the display modes and the
    // one in use, point filtering on texture stage 0, the bat's picture.
    bool (*backBufferSize)(UINT& width, UINT& height) = nullptr;
    void (*drawFormsFrame)() = nullptr;
    std::vector<FlowDisplayMode> (*displayModes)() = nullptr;
    int (*currentMode)() = nullptr;
    int (*findMode)(UINT width, UINT height, UINT bits) = nullptr;
    void (*setVideoMode)(int mode) = nullptr; // stores it, and posts a change when it differs
    void (*setPointFiltering)() = nullptr;
    void (*setBatTexture)(const char* texture) = nullptr;
    void (*hudRenderStates)() = nullptr;

    // The world: the scene, the level file, what it collected, the effects.
    void (*clearScene)() = nullptr;
    void (*newEmptyScene)() = nullptr;
    HRESULT (*loadLevel)(const char* path) = nullptr;
    DWORD (*levelStartTime)() = nullptr;
    int (*diamondsCollected)() = nullptr;
    void (*fadeLightToDark)(DWORD ms) = nullptr;
    void (*startWeather)(const char* name) = nullptr;
    void (*clearParticles)() = nullptr;
    void (*releaseDebris)() = nullptr;
    void (*resetCommands)() = nullptr;
    void (*runTracks)(bool on) = nullptr;
    void (*clearSelection)() = nullptr;
    void (*quit)(int code) = nullptr;
};

extern FlowHooks g_flowHooks;
