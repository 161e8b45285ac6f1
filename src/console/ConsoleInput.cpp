// Typed input and running a line through the command tree.
#include "console/kxConsole.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"

namespace {
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t'; }

// The result is a view into the caller's text, so it must not outlive it.
WideStringView Trim(WideStringView text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The next word of rest, and rest moved past it.
WideStringView NextWord(WideStringView& rest)
{
    rest = Trim(rest);
    std::size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end]))
        ++end;
    const WideStringView word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}
} // namespace

bool kxConsole::Execute(WideStringView line)
{
    const WideStringView text = Trim(line);
    if (text.empty())
        return false;
    WideStringView rest = text;
    kxConsoleCommand* node = FindCommand(m_commands, NextWord(rest));
    if (!node) {
        Print(u"Unknown command [" + WideString(text) + u"]");
        return false;
    }
    // Goes down one level for each word that names a child. The variable after is a trial copy:
    // rest moves only when the word matched, so the first word that fails stays in the argument.
    // "Colour Text 0xFF102030" ends at Text with "0xFF102030" as its argument.
    for (;;) {
        WideStringView after = rest;
        const WideStringView word = NextWord(after);
        kxConsoleCommand* child = word.empty() ? nullptr : node->FindChild(word);
        if (!child)
            break;
        node = child;
        rest = after;
    }
    // Returning false for a group keeps Enter from marking the line as run.
    if (!node->handler) {
        // A group: say what it holds.
        WideString names;
        for (kxConsoleCommand* c = node->FirstChild(); c; c = c->Next())
            names += (names.empty() ? u"" : u" ") + c->name;
        Print(u"[" + node->name + u"] takes one of: " + names);
        return false;
    }
    node->handler(this, WideString(Trim(rest)));
    return true;
}

void kxConsole::WalkHistory(int step)
{
    if (m_historyIndex < 0)
        return;
    if (step < 0) { // Up: one entry older
        // The first Up shows the newest slot; later ones step back, with kHistorySize added so
        // that slot 0 goes to 39 and not to -1.
        int slot = m_browse < 0 ? m_historyIndex : (m_browse + kHistorySize - 1) % kHistorySize;
        // Coming round to the newest slot means a full ring is used up; an empty slot means a
        // part-filled ring has no older entry.
        if (m_browse >= 0 && (slot == m_historyIndex || m_history[slot].empty()))
            return; // the oldest is shown already
        m_browse = slot;
    } else { // Down: one entry newer, then back to an empty line
        if (m_browse < 0)
            return;
        if (m_browse == m_historyIndex) {
            m_browse = -1;
            SetInputLine(u"");
            return;
        }
        m_browse = (m_browse + 1) % kHistorySize;
    }
    SetInputLine(m_history[m_browse]);
}

bool kxConsole::HandleMessage(UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_CHAR) {
        const auto unit = char16_t(wParam);
        // Control characters come as their own key downs.
        if (unit < 0x20 || unit == 0x7F)
            return true;
        // At the limit the character is dropped, but the message is still reported as taken.
        if (m_inputLine.size() < kMaxInputLength) {
            m_inputLine += unit;
            m_dirty = true;
        }
        return true;
    }
    if (message != WM_KEYDOWN)
        return message == WM_KEYUP;
    switch (UINT(wParam)) {
    case VK_BACK:
        if (!m_inputLine.empty()) {
            // A surrogate pair goes as one character.
            m_inputLine.pop_back();
            if (!m_inputLine.empty() && m_inputLine.back() >= 0xD800 && m_inputLine.back() < 0xDC00)
                m_inputLine.pop_back();
            m_dirty = true;
        }
        break;
    case VK_RETURN: {
        // Copied before the input is cleared, because the trimmed views used below point into this
        // string.
        const WideString line = m_inputLine;
        m_browse = -1;
        SetInputLine(u"");
        if (Trim(line).empty())
            break;
        Print(line);
        // Added before it runs, since AddHistory may clear the slot's run bit; Execute's success
        // then sets it. A repeat of the newest line reuses its slot and keeps a bit set earlier.
        const int slot = AddHistory(Trim(line));
        if (Execute(line) && slot >= 0)
            m_historyRun.SetBit(slot, true);
        break;
    }
    case VK_UP: WalkHistory(-1); break;
    case VK_DOWN: WalkHistory(1); break;
    case VK_ESCAPE:
        m_browse = -1;
        SetInputLine(u"");
        break;
    default: break;
    }
    return true;
}
