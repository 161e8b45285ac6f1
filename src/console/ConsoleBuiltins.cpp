// The console's own commands: clearing the lines and the two colours.
#include <cstdlib>
#include <string>
#include <vector>

#include "console/kxConsole.h"

namespace {
bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

void PrintColourError(kxConsole* console, const WideString& argument)
{
    console->Print(u"Invalid command [" + argument + u"]");
    console->Print(u"Should be [0-255 0-255 0-255 0-255] or 0xffffffff");
}
} // namespace

// Reads non-negative decimal numbers separated by spaces: "10  20" gives 10 and 20. Blank text
// succeeds with an empty list, so callers must check the count. After a failure, out may still
// hold the numbers read before the bad one.
bool ReadConsoleCounts(const WideString& text, std::vector<int>& out, int limit)
{
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == u' ')
            ++i;
        if (i >= text.size())
            break;
        long value = 0;
        std::size_t digits = 0;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            value = value * 10 + (text[i] - u'0');
            // Tested after every digit, so a long run of digits stops as soon as it passes the
            // limit.
            if (value > limit)
                return false;
            ++i;
            ++digits;
        }
        // Refuses a sign or letter, both at the start of a number and stuck to its end, as in "-1"
        // or "12a".
        if (!digits || (i < text.size() && text[i] != u' '))
            return false;
        out.push_back(int(value));
    }
    return true;
}

bool ParseConsoleColour(const WideString& argument, DWORD& argb, bool& hexForm)
{
    // "0x" or "0X" and eight hexadecimal digits: a value whose first
    // character is anything else is not taken for one.
    if (argument.size() == 10 && argument[0] == u'0' && (argument[1] == u'x' || argument[1] == u'X')) {
        DWORD value = 0;
        for (std::size_t i = 2; i < 10; ++i) {
            if (!IsHexDigit(argument[i]))
                return false;
            const char16_t c = argument[i];
            // Setting bit 0x20 makes a letter lower case: F (0x46) becomes f (0x66), and 0x66 -
            // 0x61 + 10 is 15.
            const DWORD digit = c <= u'9' ? DWORD(c - u'0') : DWORD((c | 0x20) - u'a' + 10);
            value = (value << 4) | digit;
        }
        argb = value;
        hexForm = true;
        return true;
    }
    // Exactly four integers 0-255.
    std::vector<int> channels;
    if (!ReadConsoleCounts(argument, channels, 255) || channels.size() != 4)
        return false;
    // The numbers are typed as red, green, blue, alpha, but alpha is packed on top: "255 128 0 64"
    // becomes 0x40FF8000.
    argb = (DWORD(channels[3]) << 24) | (DWORD(channels[0]) << 16) | (DWORD(channels[1]) << 8) | DWORD(channels[2]);
    hexForm = false;
    return true;
}

void ConsoleClear(kxConsole* console, const WideString&)
{
    if (console)
        console->ClearLines();
}

void ConsoleColourText(kxConsole* console, const WideString& argument)
{
    if (!console)
        return;
    DWORD argb = 0;
    bool hex = false;
    if (ParseConsoleColour(argument, argb, hex))
        console->SetTextColour(argb);
    else
        PrintColourError(console, argument);
}

// Unlike the text colour, the background depends on the form typed: a hexadecimal value is passed
// on whole, while four numbers are unpacked again into separate channels with alpha last.
void ConsoleColourBg(kxConsole* console, const WideString& argument)
{
    if (!console)
        return;
    DWORD argb = 0;
    bool hex = false;
    if (!ParseConsoleColour(argument, argb, hex))
        PrintColourError(console, argument);
    else if (hex)
        console->SetBackgroundValue(argb);
    else
        console->SetBackgroundColour(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF),
                                     int(argb >> 24));
}
