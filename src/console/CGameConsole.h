#pragma once
// The game's console: the overlay console with the game's developer commands
// for the camera and the forms.
#include <cstdint>

#include "console/kxConsole.h"

class kxFormDXManager;

class CGameConsole : public kxConsole {
public:
    explicit CGameConsole(kxFontManager* fontManager = nullptr, kxFormDXManager* formManager = nullptr);

    kxFormDXManager* GetFormManager() const { return m_formManager; }
    // The camera mouse mode: 0 target, 1 move, 2 rotate, 4 slide, 8 reset.
    std::int32_t GetCameraMouseMode() const { return m_cameraMouseMode; }
    void SetCameraMouseMode(std::int32_t mode) { m_cameraMouseMode = mode; }

private:
    kxFormDXManager* m_formManager = nullptr;
    std::int32_t m_cameraMouseMode = 0;
};

void ConsoleCamera(kxConsole* console, const WideString& argument);
void ConsoleFormShow(kxConsole* console, const WideString& argument);
void ConsoleFormHide(kxConsole* console, const WideString& argument);
void ConsoleFormEdit(kxConsole* console, const WideString& argument);
void ConsoleFormGrid(kxConsole* console, const WideString& argument);
