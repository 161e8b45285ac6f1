// The program's entry: SIGTERM and SIGINT end the game as closing its window
// does (the close goes through the message loop, so the settings are saved).
#include <csignal>

#include "app/MouseInput.h"
#include "app/Startup.h"
#include "platform/win32/DriverResidency.h"
#include "platform/win32/WinMessageQueue.h"
#include "platform/win32/WinWindow.h"

namespace {

extern "C" void OnTerminate(int)
{
    qvx::RequestCloseAllWindows();
}

void InstallCloseSignals()
{
    struct sigaction action = {};
    action.sa_handler = &OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main()
{
#if defined(__SANITIZE_ADDRESS__)
    qvx::KeepGraphicsDriversLoaded();
#endif
    InstallCloseSignals();
    const int status = WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOW);
    g_mouse.Release();
    qvx::DestroyAllWindows();
    return status;
}
