#pragma once
// Start-up up to the main loop and shutdown after it.
#include "platform/base/WinTypes.h"
#include "platform/win32/WinWindow.h"

// Runs the game; returns the exit status: the quit message's code, 0 after a
// second start handed over to the running game, non-zero when start-up failed.
int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);

HRESULT CreateGraphicsAndPhysics();
void InitGraphics();
HRESULT DestroyGraphicsAndPhysics();

// The version text the score library sends and the settings file keeps.
constexpr char kGameVersion[] = "ver 4.12";
