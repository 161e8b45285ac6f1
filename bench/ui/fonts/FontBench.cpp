// Fonts on the software renderer: building the atlas of a 300-character set
// from the shipped font at 14 and 48 pixels, and one frame's text of 2000
// characters queued and flushed through the font manager.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/d3d8/D3D8Testing.h"
#include "support/device/TestDevice.h"
#include "ui/fonts/kxFontGlyphSet.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/text/kxCharset.h"

namespace {

const std::string kFonts = std::string(QVX_DATA_DIR) + "/data/fonts";
constexpr std::size_t kCharacters = 300;
constexpr int kFrameCharacters = 2000;
constexpr int kCharactersPerText = 50;

// The start set (96) grown with Latin-1, Latin Extended-A and Cyrillic to 300.
void GrowTo300(kxCharset& charset)
{
    // The count ends the loop, not the number of calls; the bound on c stops it if the set no
    // longer grows.
    for (char16_t c = 0xA0; charset.GetCount() < kCharacters && c < 0x500; ++c)
        charset.AddCharacters(WideString(1, c));
}

// Owns both interfaces for one benchmark. Creation can fail, so callers test device for null
// before using it.
struct Device {
    Device()
    {
        if (FAILED(qvxdevice::CreateDevice(qvxdevice::WindowedParams(800, 600, D3DFMT_UNKNOWN), d3d, device)))
            device = nullptr;
    }
    ~Device()
    {
        // The device goes before the interface that created it; after a failed creation d3d may
        // still need its release.
        SafeRelease(device);
        SafeRelease(d3d);
    }
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
};

void AtlasBuild(benchmark::State& state)
{
    Device d;
    if (!d.device) {
        state.SkipWithError("no device");
        return;
    }
    kxCharset charset;
    GrowTo300(charset);
    const std::int32_t pixels = std::int32_t(state.range(0));
    for (auto _ : state) {
        // A new set in each iteration makes every pass build the whole atlas again; its
        // destruction is timed as well.
        kxFontGlyphSet glyphs;
        if (!glyphs.Build(d.device, kFonts + "/dejavusans.ttf", pixels, charset, 8192)) {
            state.SkipWithError("atlas build failed");
            return;
        }
        benchmark::DoNotOptimize(glyphs.GetTexture());
    }
    state.counters["glyphs"] = double(charset.GetCount());
}
BENCHMARK(AtlasBuild)->Arg(14)->Arg(48)->Unit(benchmark::kMillisecond);

void QueueAndFlush(benchmark::State& state)
{
    // Declared before the font manager, so it is destroyed after it and the device outlives the
    // fonts that use it.
    Device d;
    if (!d.device) {
        state.SkipWithError("no device");
        return;
    }
    kxCharset charset;
    kxFontManager fonts(charset);
    fonts.SetFolder(kFonts);
    fonts.SetDevice(d.device);
    // Fetched before the loop, so the timed part holds only queueing, flushing and the frame
    // around them.
    kxFontDX* font = fonts.GetFont("dejavusans.ttf", 14, 0);
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    WideString line;
    // The letters wrap after Z: 50 characters are A to Z, then A to X.
    for (int i = 0; i < kCharactersPerText; ++i)
        line.push_back(char16_t(u'A' + i % 26));
    for (auto _ : state) {
        d.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        d.device->BeginScene();
        // 2000 / 50 gives 40 lines, 14 pixels apart from 10; the last starts at 10 + 14 * 39 =
        // 556, inside the 600-pixel height.
        for (int i = 0; i < kFrameCharacters / kCharactersPerText; ++i)
            font->DrawText(line, 10, 10 + 14 * float(i), 0, 1, 0xFFFFFFFF, 0);
        fonts.Flush();
        d.device->EndScene();
        d3d8test::Finish(d.device);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time also makes the fps rate count wall-clock time, including any spent waiting on other
// threads.
BENCHMARK(QueueAndFlush)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
