// Every screen and dialog of the started game's menus, each drawn in the
// game's window and saved as a picture for people to look at; each shows
// something lit in its middle and its texts where the form file puts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Globals.h"
#include "app/GraphicsDevice.h"
#include "app/Settings.h"
#include "flow/Hud.h"
#include "flow/LevelFlow.h"
#include "flow/ProfileDialogs.h"
#include "flow/Screens.h"
#include "foundation/AppFlags.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/D3DX8Texture.h"
#include "scores/CScoreLibrary.h"
#include "scores/CScoreTable.h"
#include "support/StartedGame.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"
#include "world/levels/LevelList.h"

namespace {

using MenuScreens = qvxtest::StartedGame;

// Counts the pixels of a rectangle whose brightest of the first three bytes is above 150. The
// right and bottom edges are left out and the rectangle is clipped to the image, so one that lies
// outside it gives 0.
int LitPixels(const d3d8test::Image& image, unsigned x0, unsigned y0, unsigned x1, unsigned y1)
{
    int lit = 0;
    for (unsigned y = y0; y < y1 && y < image.height; ++y)
        for (unsigned x = x0; x < x1 && x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            if (p[0] > 150 || p[1] > 150 || p[2] > 150)
                ++lit;
        }
    return lit;
}

// One frame of the interface as the game draws it, read back and saved.
d3d8test::Image Picture(const std::string& file)
{
    // Fades run out first.
    for (int i = 0; i < 20; ++i)
        g_formManager.Update(50);
    IDirect3DDevice8* device = gfx::GetDevice();
    d3d8test::Image image;
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    g_formManager.Render();
    // The score table has its own draw call and comes after the forms, so it lies over them.
    if (HasAppFlag(AppFlag::HighScoresShown))
        DrawHighScoreTable();
    // Text still held by the font manager must go out before EndScene, as Direct3D draws only
    // inside a scene.
    g_fontManager.Flush();
    EXPECT_EQ(device->EndScene(), D3D_OK);
    // The read-back and the saved file are both taken before Present; after it, depending on the
    // swap effect, the back buffer may no longer hold this frame.
    EXPECT_TRUE(d3d8test::ReadBackBuffer(device, image));
    IDirect3DSurface8* back = nullptr;
    EXPECT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    std::filesystem::create_directories(QVX_SCREENSHOT_DIR);
    const std::string path = std::string(QVX_SCREENSHOT_DIR) + "/screen-" + file + ".png";
    EXPECT_EQ(D3DXSaveSurfaceToFile(path.c_str(), D3DXIFF_PNG, back, nullptr, nullptr), D3D_OK);
    // GetBackBuffer added a reference, which has to be given back here.
    back->Release();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return image;
}

TEST_F(MenuScreens, EveryScreenDrawsAndIsSavedAsAPicture)
{
    ASSERT_NE(gfx::GetDevice(), nullptr);
    // A played level, so the statistics and the level panel have results.
    ASSERT_FALSE(g_levels.empty());
    g_levels[0].passTime = 95000;
    g_levels[0].livesLost = 0;
    g_levels[0].scores = 1500;
    g_levels[0].diamonds = 10;
    maxLN = 1;
    for (int i = 1; i <= 14; ++i) {
        g_scoreTable.Add(i * 1000);
        g_scoreTable.SetAttribute("name", ("Player " + std::to_string(i)).c_str());
    }
    CScoreLibrary::SetLivesAndScore(2, 4200);
    const char* screens[] = {"MainMenu", "Options", "highscores", "History_strgm", "Selectlevel", "statistics",
                             "entername", "gameover", "EndGame", "personal"};
    for (const char* screen : screens) {
        // Set afresh on each pass, so each screen starts from the same level whatever the one
        // before did.
        g_levelIndex = 1;
        ShowScreen("None");
        ShowScreen(screen);
        ASSERT_NE(g_currentForm, nullptr) << screen;
        const d3d8test::Image image = Picture(screen);
        const unsigned w = image.width, h = image.height;
        // The middle half each way: in an 800 by 600 picture this is x 200 to 600 and y 150 to
        // 450, where more than 200 of 120000 pixels must be lit.
        EXPECT_GT(LitPixels(image, w / 4, h / 4, 3 * w / 4, 3 * h / 4), 200) << screen;
    }
    ShowScreen("None");
    ShowScreen("MainMenu");
    for (const char* dialog : {"selectprofile", "renameprofile", "deleteprofile"}) {
        ASSERT_TRUE(g_formManager.ShowForm(dialog, true)) << dialog;
        Picture(dialog);
        // Hidden again before the next one, so the dialogs don't pile up in the pictures.
        g_formManager.ShowForm(dialog, false);
    }
    AskForProfileName();
    const d3d8test::Image name = Picture("addprofile");
    // The middle third each way, with whole-number division: 800 by 600 gives x 266 to 533 and y
    // 200 to 400.
    EXPECT_GT(LitPixels(name, name.width / 3, name.height / 3, 2 * name.width / 3, 2 * name.height / 3), 200);
    ShowScreen("None");
}

TEST_F(MenuScreens, TheLoadingBarAndTheHudDraw)
{
    ShowScreen("None");
    UpdateLivesDisplay();
    SetMedalDisplay(1);
    const d3d8test::Image hud = Picture("game-hud");
    // Only the top fifth is looked at, 120 rows of 600, and a few lit pixels are enough.
    EXPECT_GT(LitPixels(hud, 0, 0, hud.width, hud.height / 5), 20);
    ShowScreen("None");
    g_formManager.ShowForm("Loading", true);
    // The child is set before the picture is taken, so the bar is drawn with this value and not
    // its initial one.
    g_formManager.GetForm("Loading")->SetChildValue("Progress", kxVariant(5.0f));
    const d3d8test::Image loading = Picture("loading");
    EXPECT_GT(LitPixels(loading, loading.width / 4, loading.height / 3, 3 * loading.width / 4,
                        2 * loading.height / 3),
              200);
    g_formManager.ShowForm("Loading", false);
}

} // namespace
