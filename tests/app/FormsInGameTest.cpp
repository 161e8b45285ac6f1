// The form engine inside the started game: the intro has played, the default
// cursor follows the mouse, and a form of the demo menus answers window
// messages sent through the game's window procedure. The frame it draws is
// saved as a picture in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GraphicsDevice.h"
#include "app/Globals.h"
#include "app/MainWindow.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/ImageCodecs.h"
#include "platform/win32/WinMessages.h"
#include "support/Screenshot.h"
#include "support/StartedGame.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"

namespace {

using qvxtest::SavePicture;

class FormsInGame : public qvxtest::StartedGame {
protected:
    static void Send(UINT message, int x, int y)
    {
        MainWndProc(g_mainWindow, message, 0, static_cast<LPARAM>((y << 16) | (x & 0xFFFF)));
    }
    static void Frame()
    {
        gfx::Clear(false, 0xFF000000);
        gfx::BeginScene();
        g_formManager.Render();
        g_fontManager.Flush();
        g_formManager.RenderCursor();
        gfx::EndScene();
    }
};

TEST_F(FormsInGame, TheTestFormsShowWithTheCursorAndAnswerTheMouse)
{
    EXPECT_FALSE(g_formManager.IntroPlaying());
    kxFormDXElement* cursor = g_formManager.GetCurrentCursor();
    ASSERT_NE(cursor, nullptr) << "Cursors\\Default did not load";
    kxFormDX* forms = g_formManager.GetForm("forms");
    ASSERT_NE(forms, nullptr);
    ASSERT_TRUE(g_formManager.Show(forms, true));
    g_formManager.Update(200); // past the fade-in
    kxFormDXElement* play = forms->FindChild("panel/play");
    kxFormDXElement* sound = forms->FindChild("panel/sound");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(forms->IsReady());

    // A click on the check box checks it; the mouse then rests on the button.
    const int sx = static_cast<int>(sound->rect.CentreX()), sy = static_cast<int>(sound->rect.CentreY());
    Send(WM_MOUSEMOVE, sx, sy);
    Send(WM_LBUTTONDOWN, sx, sy);
    Send(WM_LBUTTONUP, sx, sy);
    EXPECT_TRUE(sound->HasFlag(kxFormDXElementFlag::Pressed));
    const int px = static_cast<int>(play->rect.CentreX()), py = static_cast<int>(play->rect.CentreY());
    Send(WM_MOUSEMOVE, px, py);
    EXPECT_TRUE(play->HasFlag(kxFormDXElementFlag::MouseOver));
    // The cursor's hot spot is its top-left corner.
    EXPECT_FLOAT_EQ(cursor->rect.left, static_cast<float>(px));
    EXPECT_FLOAT_EQ(cursor->rect.top, static_cast<float>(py));
    g_formManager.Update(17);
    Frame();

    d3d8test::Image image;
    ASSERT_TRUE(d3d8test::ReadBackBuffer(gfx::GetDevice(), image));
    // The cursor's bright body lies just below and right of its tip.
    const std::uint8_t* body = image.Pixel(static_cast<unsigned>(px + 3), static_cast<unsigned>(py + 8));
    EXPECT_GT(body[0], 200);
    EXPECT_GT(body[1], 200);
    // The hovered button shows its brighter frame left of the cursor.
    const std::uint8_t* button = image.Pixel(static_cast<unsigned>(play->rect.left + 12), static_cast<unsigned>(py));
    EXPECT_GT(button[2], 180);

    SavePicture(image, "forms-in-game.png");

    // The name dialog of the first start, its field clicked into.
    g_formManager.HideAllForms();
    g_formManager.Update(200);
    kxFormDX* dialog = g_formManager.GetForm("addprofile");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(g_formManager.Show(dialog, true));
    g_formManager.Update(300);
    kxFormDXElement* field = dialog->FindChild("profile_name");
    ASSERT_NE(field, nullptr);
    const int fx = static_cast<int>(field->rect.CentreX()), fy = static_cast<int>(field->rect.CentreY());
    Send(WM_MOUSEMOVE, fx, fy);
    Send(WM_LBUTTONDOWN, fx, fy);
    Send(WM_LBUTTONUP, fx, fy);
    EXPECT_EQ(dialog->GetFocus(), field);
    g_formManager.Update(17);
    Frame();
    ASSERT_TRUE(d3d8test::ReadBackBuffer(gfx::GetDevice(), image));
    SavePicture(image, "name-dialog-in-game.png");
}

} // namespace
