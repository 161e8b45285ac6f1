#pragma once
// The game's one window: its class, its creation and its window procedure.
#include "platform/win32/WinWindow.h"

constexpr char kMainWindowClass[] = "Quorvexallin";
// The window class's icons, resources of the program.
constexpr int kLargeIconResource = 107;
constexpr int kSmallIconResource = 108;
constexpr int kMainWindowWidth = 800;
constexpr int kMainWindowHeight = 600;

void RegisterMainWindowClass(HINSTANCE instance);
// The 800 x 600 popup centred on the desktop, shown with the command; false
// when it cannot be made.
bool CreateMainWindow(HINSTANCE instance, int showCommand);
LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Where the window procedure hands its work on. The game's subsystems by
// default; tests put recorders in their place.
struct MainWindowTargets {
    void (*pauseGame)(bool pause);
    void (*endLevel)(DWORD delay, bool won);
    int (*useCheats)();
    void (*leaveToMenu)();
    BOOL (*outputStart)();
    BOOL (*outputPause)();
    int (*shownFormCount)();
    LRESULT (*formMessage)(HWND, UINT, WPARAM, LPARAM);
    bool (*trackEditorOn)();
    LRESULT (*trackEditorMessage)(HWND, UINT, WPARAM, LPARAM);
};
MainWindowTargets& GetMainWindowTargets();
// The targets as the game sets them.
MainWindowTargets DefaultMainWindowTargets();

// Escape while paused: the scene cleared, the main menu shown, the pause ended.
void LeaveGameForMenu();

// The top-left corner of a window of that size centred on a desktop whose
// right and bottom edges are given (halves rounded toward minus infinity).
POINT CentredWindowOrigin(LONG desktopRight, LONG desktopBottom, int width, int height);
