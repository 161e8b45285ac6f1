// Feeds arbitrary bytes to the console twice: as a history document, and as
// typed input, each line run through the command tree and each byte also
// taken as a key, so the history walk and the line editor see it too.
#include "console/kxConsole.h"
#include "platform/runtime/WideText.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One console for the run: its constructor and destructor touch the
    // history file, which the fuzzer leaves alone.
    static kxConsole* console = new kxConsole;
    const std::string text(reinterpret_cast<const char*>(data), size);
    console->LoadHistoryText(text.c_str());

    const WideString wide = qvx::ToWide(text);
    std::size_t start = 0;
    while (start <= wide.size()) {
        std::size_t end = wide.find(u'\n', start);
        if (end == WideString::npos)
            end = wide.size();
        console->Execute(WideStringView(wide).substr(start, end - start));
        start = end + 1;
    }
    for (std::uint8_t byte : text) {
        switch (byte) {
        case '\n': console->HandleMessage(WM_KEYDOWN, VK_RETURN, 1); break;
        case 0x01: console->HandleMessage(WM_KEYDOWN, VK_UP, 1); break;
        case 0x02: console->HandleMessage(WM_KEYDOWN, VK_DOWN, 1); break;
        case 0x03: console->HandleMessage(WM_KEYDOWN, VK_BACK, 1); break;
        case 0x04: console->HandleMessage(WM_KEYDOWN, VK_ESCAPE, 1); break;
        default: console->HandleMessage(WM_CHAR, byte, 1); break;
        }
    }
    console->ClearLines();
    (void)console->GetDisplayText();
    return 0;
}
