// Form files from anywhere: the first element of the input (or of its
// "forms" root) is read as a form, laid out on a recording screen, updated,
// given input, drawn, written back and read again.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/XmlGuard.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"
#include "ui/text/kxCharset.h"
#include "ui/text/kxLanguageManager.h"

namespace {

// Parses the input as XML, reads one form from it, lays it out, runs four rounds of update, input
// and drawing, then writes it to a fresh element and reads that into a second form. The recorder
// stands in for the screen: it reads each vertex position, so a bad pointer or count shows up
// under a sanitizer, and it totals the quads that are checked after the last round.
class CountingRecorder : public kxFormDrawRecorder {
public:
    void OnVertices(const kxFormVertex* vertices, std::int32_t count, D3DPRIMITIVETYPE, IDirect3DBaseTexture8*,
                    kxBatchCallback, const void*) override
    {
        for (std::int32_t i = 0; i < count; ++i)
            sum += vertices[i].x + vertices[i].y;
        quads += count / 4;
    }
    void OnText(kxFontDX*, const kxFormTextDraw&) override {}
    double sum = 0;
    long quads = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    qvx::ParseXml(document, text);
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return 0;
    // A "forms" root without a child element is itself read as the form.
    if (std::string(root->Value()) == "forms" && root->FirstChildElement())
        root = root->FirstChildElement();
    static kxCharset charset;
    static kxLanguageManager languages(charset);
    kxFormDXManager manager(languages);
    manager.SetLanguageManager(nullptr);
    CountingRecorder recorder;
    manager.SetRecorder(&recorder, 800, 600);
    auto* form = new kxFormDX(&manager);
    // The parity of the length picks the encoding: 7 bytes are read as UTF-8, 8 bytes as ANSI.
    const int encoding = (size % 2) ? kxFormEncodingUtf8 : kxFormEncodingAnsi;
    // A failed read leaves the form with the caller, which has to delete it.
    if (!manager.ReadElement(root, encoding, 1.0f, form)) {
        delete form;
        return 0;
    }
    form->Layout();
    form->Show(true);
    kxFormDXElement* hovered = nullptr;
    for (DWORD dt : {16u, 0u, 400u, 16u}) {
        form->Update(dt, nullptr, nullptr);
        // The remainders keep the pointer on the 800 by 600 screen: 1000 bytes give (200, 400).
        // hovered carries over from one round to the next.
        form->OnMouseMove(static_cast<int>(size % 800), static_cast<int>(size % 600), nullptr, nullptr, hovered);
        form->OnMouseButton(0, true, 100, 100, nullptr, nullptr);
        form->OnMouseButton(0, false, -1, -1, nullptr, nullptr);
        form->OnKey('A', 0, true, nullptr, nullptr);
        form->RenderImages();
        form->RenderText();
    }
    if (recorder.quads > 64L * 64L * 4096L)
        __builtin_trap();
    TiXmlElement written("form");
    manager.WriteElement(&written, form);
    // The first form is gone before the second is read, so the two never exist together.
    delete form;
    auto* again = new kxFormDX(&manager);
    if (manager.ReadElement(&written, kxFormEncodingUtf8, 1.0f, again))
        again->Layout();
    delete again;
    return 0;
}
