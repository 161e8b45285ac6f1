#pragma once
// What the form tests share: a font of fixed metrics (every character 8 x 16
// pixels), a recorder of what the drawing passes produce, an event log, and a
// manager on a temporary menu folder drawing into the recorder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/TestPaths.h"
#include "ui/forms/FormFonts.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"
#include "ui/text/kxCharset.h"
#include "ui/text/kxLanguageManager.h"

namespace formtest {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;

struct Quad {
    kxFormVertex v[4];
    IDirect3DBaseTexture8* texture;
    kxBatchCallback callback;
    const kxFormDXElement* element;
    int sequence; // order among every quad and text recorded
    float Left() const { return v[0].x; }
    float Top() const { return v[0].y; }
    float Right() const { return v[3].x; }
    float Bottom() const { return v[3].y; }
};

struct Text {
    std::u16string text;
    float x, y, z;
    DWORD colour;
    int sequence;
};

class Recorder : public kxFormDrawRecorder {
public:
    void OnVertices(const kxFormVertex* vertices, std::int32_t count, D3DPRIMITIVETYPE, IDirect3DBaseTexture8* texture,
                    kxBatchCallback callback, const void* element) override
    {
        for (std::int32_t i = 0; i + 4 <= count; i += 4) {
            Quad q{};
            for (int k = 0; k < 4; ++k)
                q.v[k] = vertices[i + k];
            q.texture = texture;
            q.callback = callback;
            q.element = static_cast<const kxFormDXElement*>(element);
            q.sequence = next++;
            quads.push_back(q);
        }
    }
    void OnText(kxFontDX*, const kxFormTextDraw& draw) override
    {
        texts.push_back(Text{*draw.text, draw.x, draw.y, draw.z, draw.colour, next++});
    }
    std::vector<const Quad*> QuadsOf(const kxFormDXElement* e) const
    {
        std::vector<const Quad*> out;
        for (const Quad& q : quads)
            if (q.element == e)
                out.push_back(&q);
        return out;
    }
    void Clear()
    {
        quads.clear();
        texts.clear();
    }
    std::vector<Quad> quads;
    std::vector<Text> texts;
    int next = 0;
};

struct Event {
    kxFormDXElement* root;
    kxFormDXElement* element;
    int event;
};

// Fixed-metric fonts for the forms: every font is the same one.
void InstallTestFont();

class FormTest : public ::testing::Test {
protected:
    FormTest();
    ~FormTest() override;

    void WriteForm(const std::string& file, const std::string& body);
    static void Record(kxFormDXElement* root, kxFormDXElement* element, int event, void* user);
    // The events an element received, in order.
    std::vector<int> EventsOf(const kxFormDXElement* e) const;
    void Message(UINT message, std::int32_t x, std::int32_t y, WPARAM wParam = 0);

    qvxtest::TempDir folder;
    kxCharset charset;
    kxLanguageManager languages{charset};
    kxFormDXManager manager{languages};
    Recorder recorder;
    std::vector<Event> events;
    // Called after recording an event, when set (re-entrancy tests).
    std::function<void(const Event&)> onEvent;
};

} // namespace formtest
