// A full-screen menu of 60 elements on the software renderer at 1024 x 768:
// one frame of it updated, drawn and finished, and loading it from its file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/d3d8/D3D8Testing.h"
#include "render/kxTextureManagerDX.h"
#include "support/device/TestDevice.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"
#include "ui/text/kxCharset.h"
#include "ui/text/kxLanguageManager.h"

namespace {

const std::string kData = std::string(QVX_DATA_DIR) + "/data";
constexpr UINT kWidth = 1024, kHeight = 768;
constexpr int kRows = 10, kColumns = 3;

// Ten rows of three buttons with their captions, each with a text label
// beside it, on a form with a full-screen background: 60 elements.
std::string MenuFile()
{
    std::string xml = "<forms><form name=\"menu\" size=\"1 1\" img_name=\"menu/background.png\" "
                      "font_name=\"dejavusans.ttf\" font_size=\"14\" font_color=\"0xFFFFFFFF\">\n"
                      "\n";
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            char element[512];
            // Positions and sizes are fractions of the form, and the grid stays inside it: the
            // last column starts at x = 0.05 + 0.64 = 0.69, its label at 0.82 with width 0.16 ends
            // at 0.98, and the last row starts at y = 0.86 and ends at 0.92.
            const float x = 0.05f + 0.32f * static_cast<float>(c), y = 0.05f + 0.09f * static_cast<float>(r);
            std::snprintf(element, sizeof element,
                          "<button name=\"b%d_%d\" pos=\"%.3f %.3f\" size=\"0.12 0.06\" img_name=\"menu/button.png\" "
                          "img_params=\"1 4 0 1 2 3\" text=\"Item %d\"/>\n"
                          "<label name=\"t%d_%d\" pos=\"%.3f %.3f\" size=\"0.16 0.06\" color=\"0x00000000\" "
                          "text=\"Setting %d.%d\" text_align=\"center_left\"/>\n",
                          r, c, x, y, r * kColumns + c, r, c, x + 0.13f, y, r, c);
            xml += element;
        }
    }
    return xml + "</form></forms>\n";
}

// Members are built in the order they are declared, whatever the initializer list says, so charset
// must stay above languages and fonts, and languages above manager, because each is handed to the
// constructor of the later one.
struct Scene {
    Scene() : languages(charset), fonts(charset), manager(languages)
    {
        // On failure the constructor stops with a null device, which both benchmarks test before
        // they touch anything else. The destructor still runs then, with an empty folder path, for
        // which remove_all deletes nothing.
        if (FAILED(qvxdevice::CreateDevice(qvxdevice::WindowedParams(kWidth, kHeight, D3DFMT_UNKNOWN), d3d, device))) {
            device = nullptr;
            return;
        }
        folder = std::filesystem::temp_directory_path() / "qvx_form_bench";
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before any manager reads it.
        std::ofstream(folder / "bench.xml") << MenuFile();
        textures.textureFolder.SetBase((kData + "/textures").c_str());
        textures.SetDevice(device);
        fonts.SetFolder(kData + "/fonts");
        fonts.SetDevice(device);
        manager.SetFolder(folder.string());
        manager.SetTextureManager(&textures);
        manager.SetFontManager(&fonts);
        manager.SetTextureFilters(D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR);
        manager.SetDevice(device);
    }
    ~Scene()
    {
        // Teardown goes from users to what they use: forms, fonts and textures let go of the
        // device before it is released, and the device goes before the d3d object that made it.
        manager.ReleaseDevice(true);
        fonts.ReleaseDevice();
        textures.Clear(true);
        textures.SetDevice(nullptr);
        SafeRelease(device);
        SafeRelease(d3d);
        // The error_code overload does not throw, so a folder that can't be deleted doesn't end
        // the program from inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    std::filesystem::path folder;
    kxCharset charset;
    kxLanguageManager languages;
    kxFontManager fonts;
    kxTextureManagerDX textures;
    kxFormDXManager manager;
};

// Counts the descendants of e by recursion, not e itself: an element without children gives 0, and
// a form holding 30 buttons and 30 labels side by side gives 60.
int CountElements(const kxFormDXElement* e)
{
    int n = 0;
    for (const kxFormDXElement* child : e->Children())
        n += 1 + CountElements(child);
    return n;
}

// Empties the text of every descendant but leaves e's own text alone. The elements stay in the
// tree, so the count and the pictures are the same as in the full frame.
void ClearTexts(kxFormDXElement* e)
{
    for (kxFormDXElement* child : e->Children()) {
        child->SetText(WideString());
        ClearTexts(child);
    }
}

// Argument 1: the whole frame; 0: the same frame without its texts, so that
// the share of the font pass shows; 2: the clear and finish alone.
void MenuFrame(benchmark::State& state)
{
    Scene scene;
    if (!scene.device) {
        state.SkipWithError("no device");
        return;
    }
    // The name joins the file's stem and the form's name with a backslash: bench.xml in the
    // manager's folder, then the form called menu.
    kxFormDX* menu = scene.manager.GetForm("bench\\menu");
    if (!menu) {
        state.SkipWithError("the menu did not load");
        return;
    }
    if (state.range(0) == 0)
        ClearTexts(menu);
    // With argument 2 the form is loaded but never shown, so the loop below stays identical and
    // only the manager's work on the menu drops out.
    if (state.range(0) != 2)
        scene.manager.Show(menu, true);
    // Hover moves over the buttons, as a player's mouse would.
    int frame = 0;
    for (auto _ : state) {
        // Both coordinates stay inside the 1024 x 768 window, x in 100 to 899 and y in 100 to 699.
        // Frame 22 gives x = 100 + 814 % 800 = 114 and y = 100 + 506 = 606. The path depends on
        // the frame number alone, so all three arguments see the same sequence.
        scene.manager.OnMouseMove(100 + (frame * 37) % 800, 100 + (frame * 23) % 600);
        scene.manager.Update(17);
        scene.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        scene.device->BeginScene();
        scene.manager.Render();
        scene.device->EndScene();
        // Nothing is presented in this loop, so this call is what closes the frame, and it has to
        // stay inside the timed part.
        d3d8test::Finish(scene.device);
        ++frame;
    }
    state.counters["elements"] = CountElements(menu);
}
BENCHMARK(MenuFrame)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void MenuLoad(benchmark::State& state)
{
    Scene scene;
    if (!scene.device) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) {
        // A fresh manager each pass holds no forms yet, so GetForm has to load the menu again.
        // Textures and fonts come from the scene and live across passes, so what those managers
        // keep is not paid for again.
        kxFormDXManager manager(scene.languages);
        manager.SetFolder(scene.folder.string());
        manager.SetTextureManager(&scene.textures);
        manager.SetFontManager(&scene.fonts);
        manager.SetDevice(scene.device);
        benchmark::DoNotOptimize(manager.GetForm("bench\\menu"));
        // Releasing is part of the measured time. It happens while the scene's device, textures
        // and fonts, which this manager only borrows, are still there.
        manager.ReleaseDevice(true);
    }
}
BENCHMARK(MenuLoad)->Unit(benchmark::kMillisecond);

} // namespace
