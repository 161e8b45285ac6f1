/*
 * Replaces the forms' font functions with fixed arithmetic and wires a manager to a temporary
 * folder, a draw recorder and an event log, so that form tests need neither a window nor real
 * fonts. The constructor installs the fonts first and then sets up the manager on an 800 x 600
 * screen. A test writes a menu file, asks the manager for the form and sends it window messages;
 * the events come back through the static callback into the fixture's list. The font functions are
 * shared by the whole process, so the destructor resets them.
 */
#include "FormTestKit.h"

#include <functional>

#include "platform/win32/WinMessages.h"

namespace formtest {

namespace {

// Only the addresses of these two are used, as non-null pointers that can be told apart. They are
// not real font objects and must not be dereferenced.
int g_fontTag = 0;
int g_fontManagerTag = 0;

kxFontDX* TestFont()
{
    return reinterpret_cast<kxFontDX*>(&g_fontTag);
}

} // namespace

void InstallTestFont()
{
    kxFormFontCalls& calls = FormFonts();
    // Name and size are ignored, so a form with any font gets the same metrics.
    calls.getFont = [](kxFontManager*, const char*, std::int32_t, std::int32_t) { return TestFont(); };
    // An empty text returns false and leaves the sizes untouched. Three characters measure 24 x
    // 16.
    calls.measure = [](kxFontDX*, const WideString& text, float, std::int32_t& w, std::int32_t& h) {
        if (text.empty())
            return false;
        w = static_cast<std::int32_t>(text.size()) * kGlyphWidth;
        h = kGlyphHeight;
        return true;
    };
    calls.wrap = [](kxFontDX*, WideString& text, float width, float, float, float& bw, float& bh,
                    std::vector<std::int32_t>* ends) {
        // Lines break at line breaks and after as many characters as fit.
        const std::size_t perLine = std::max<std::size_t>(1, static_cast<std::size_t>(width) / kGlyphWidth);
        std::size_t lines = 0, widest = 0;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t brk = text.find(u'\n', start);
            const std::size_t limit = brk == WideString::npos ? text.size() : brk;
            const std::size_t n = std::min(perLine, limit - start);
            widest = std::max(widest, n);
            ++lines;
            if (ends)
                ends->push_back(static_cast<std::int32_t>(start + n));
            start += n;
            // Steps over the line break itself, which belongs to no line. For an empty line this
            // is the only thing that moves the loop on. A break at the very end adds no further
            // line.
            if (start == brk)
                ++start;
        }
        bw = static_cast<float>(widest * kGlyphWidth);
        bh = static_cast<float>(lines * kGlyphHeight);
    };
    calls.lineHeight = [](kxFontDX*) { return static_cast<float>(kGlyphHeight); };
    // The recorder takes the text; nothing reaches a real font manager.
    calls.draw = nullptr;
    calls.flush = nullptr;
}

FormTest::FormTest()
{
    InstallTestFont();
    manager.SetFolder(folder.Path().string());
    manager.SetFontManager(reinterpret_cast<kxFontManager*>(&g_fontManagerTag));
    manager.SetRecorder(&recorder, 800, 600);
    // The callback is handed this object as its user pointer, so the fixture has to stay at its
    // address while the manager lives.
    manager.SetEventCallback(&FormTest::Record, this);
}

FormTest::~FormTest()
{
    ResetFormFonts();
}

void FormTest::WriteForm(const std::string& file, const std::string& body)
{
    qvxtest::WriteFile(folder / file, body);
}

void FormTest::Record(kxFormDXElement* root, kxFormDXElement* element, int event, void* user)
{
    auto* self = static_cast<FormTest*>(user);
    self->events.push_back(Event{root, element, event});
    // A copy: a handler that makes the forms fire again grows the list.
    const Event recorded = self->events.back();
    if (self->onEvent)
        self->onEvent(recorded);
}

std::vector<int> FormTest::EventsOf(const kxFormDXElement* e) const
{
    std::vector<int> out;
    for (const Event& ev : events)
        if (ev.element == e)
            out.push_back(ev.event);
    return out;
}

void FormTest::Message(UINT message, std::int32_t x, std::int32_t y, WPARAM wParam)
{
    // Packed as Windows packs mouse positions: y in the high word, x in the low one. The mask
    // keeps a negative x from overwriting y.
    const LPARAM lParam = static_cast<LPARAM>((static_cast<std::uint32_t>(y) << 16) | (static_cast<std::uint32_t>(x) & 0xFFFF));
    manager.HandleWindowMessage(nullptr, message, wParam, lParam);
}

} // namespace formtest
