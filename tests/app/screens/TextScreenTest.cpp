// The started game draws texts of its language file with the shipped fonts
// and the three caption effects in its window; the frame is saved as a PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Globals.h"
#include "app/GraphicsDevice.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/D3DX8Texture.h"
#include "support/StartedGame.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/fonts/kxTextEffectManager.h"
#include "ui/text/CTextTable.h"

namespace {

constexpr DWORD kGold = 0xFFFFD040;
constexpr DWORD kWhite = 0xFFFFFFFF;
// Colours are alpha, red, green, blue from the top byte down, so this is black at 192 of 255,
// about three quarters opaque.
constexpr DWORD kShadow = 0xC0000000;

using StartedGameScreen = qvxtest::StartedGame;

// Some pixel of the rectangle is bright.
bool AnyLit(const d3d8test::Image& image, unsigned x0, unsigned y0, unsigned x1, unsigned y1)
{
    // Stops at the first bright pixel. The rectangle is clipped to the image, so a box wholly
    // outside it counts as dark.
    for (unsigned y = y0; y < y1 && y < image.height; ++y)
        for (unsigned x = x0; x < x1 && x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            // Two bytes are enough for the colours used here: gold has a green of 208 and white is
            // 255 throughout, while the background stays below 128 in each channel.
            if (p[0] > 128 || p[1] > 128)
                return true;
        }
    return false;
}

TEST_F(StartedGameScreen, TextsAndTheThreeCaptionEffectsDrawInTheGameWindow)
{
    IDirect3DDevice8* device = gfx::GetDevice();
    ASSERT_NE(device, nullptr);
    // The language file names the shipped fonts; their texts come from it.
    kxFontDX* title = g_fontManager.GetFont(g_fontName.c_str(), 40, 0);
    kxFontDX* body = g_fontManager.GetFont(g_fontNameCommon.c_str(), 20, 0);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(title->GetBackEnd(), kxFontDX::kBackEndFreeType);
    // Pinning the exact words shows that the language file was loaded and that its text arrives as
    // UTF-16.
    const WideString pressAnyKey = g_textTable.LookupTextW("PressAnyKey");
    ASSERT_EQ(pressAnyKey, u"Press any key to continue");

    // Captions left from the game's start would spoil the picture, so they are told to fade and
    // one huge time step carries them through it.
    g_textEffectManager.FadeOutAll();
    g_textEffectManager.Update(100000);
    kxTextEffectHandle fade = g_textEffectManager.AddCaption(g_fontName.c_str(), 36, g_textPause, 4000, 1,
                                                             kxTextEffect::Fade, 400, 250, 0.1f, 1, kGold, kShadow, 3, 3);
    kxTextEffectHandle pop = g_textEffectManager.AddCaption(g_fontName.c_str(), 36, u"Pop prize!", 2000, 50,
                                                            kxTextEffect::Pop, 400, 340, 0.1f, 1, kWhite, kShadow, 2, 2);
    kxTextEffectHandle bounce = g_textEffectManager.AddCaption(g_fontName.c_str(), 36, u"Bouncing letters", 2000, 50,
                                                               kxTextEffect::Bounce, 400, 430, 0.1f, 1, kWhite,
                                                               kShadow, 2, 2);
    ASSERT_TRUE(fade && pop && bounce);
    // Mid-effect: the fade half in, the pop's letters growing one by one, the
    // bounce's letters in the air.
    g_textEffectManager.Update(0);
    // Thirty steps of 17 make 510 in all, fed in small frame-like pieces instead of one jump.
    for (int i = 0; i < 30; ++i)
        g_textEffectManager.Update(17);

    // The channels are 32, 48 and 72, all under AnyLit's limit of 128, so bare background never
    // counts as lit.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203048, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    g_textEffectManager.Render();
    title->DrawTextShadowed(g_textTable.LookupTextW("Quorvexallin"), 400, 40, 0.2f, 1, kGold, kShadow, 3, 3,
                            kxFontCentreX);
    body->DrawText(pressAnyKey, 400, 110, 0.2f, 1, kWhite, kxFontCentreX);
    body->DrawText(g_textTable.LookupTextW("PressEscape"), 400, 140, 0.2f, 1, kWhite, kxFontCentreX);
    // Bullet, dash, accented Latin and Cyrillic letters in one line, for people to look at in the
    // picture. They are written as escapes, so the encoding of the source doesn't matter.
    body->DrawText(u"Fade \u2022 Pop \u2022 Bounce \u2014 \u00C5\u00E9\u00FC \u0416\u0443\u043A", 400, 520, 0.2f, 1,
                   kWhite, kxFontCentreX);
    // Must come before EndScene, so that text the font manager still holds gets into this frame.
    g_fontManager.Flush();
    ASSERT_EQ(device->EndScene(), D3D_OK);

    d3d8test::Image image;
    ASSERT_TRUE(d3d8test::ReadBackBuffer(device, image));
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    std::filesystem::create_directories(QVX_SCREENSHOT_DIR);
    const std::string path = std::string(QVX_SCREENSHOT_DIR) + "/texts-and-captions.png";
    EXPECT_EQ(D3DXSaveSurfaceToFile(path.c_str(), D3DXIFF_PNG, back, nullptr, nullptr), D3D_OK);
    // Gives back the reference that GetBackBuffer added.
    back->Release();
    device->Present(nullptr, nullptr, nullptr, nullptr);

    const unsigned w = image.width, h = image.height;
    // The boxes below are fixed pixel positions for 800 by 600. In a smaller image they would be
    // clipped, and the dark corner, which starts at row 560, could pass without looking at a
    // single pixel.
    ASSERT_GE(w, 800u);
    ASSERT_GE(h, 600u);
    EXPECT_TRUE(AnyLit(image, 200, 20, 600, 90));   // the title
    EXPECT_TRUE(AnyLit(image, 200, 105, 600, 170)); // the two body lines
    EXPECT_TRUE(AnyLit(image, 250, 220, 550, 290)); // the fade
    EXPECT_TRUE(AnyLit(image, 150, 310, 650, 380)); // the pop
    // The captions' boxes surround the positions given to AddCaption. This one starts 50 rows
    // above the caption's 430, against 30 for the other two, to leave room for letters in the air.
    EXPECT_TRUE(AnyLit(image, 100, 380, 700, 470)); // the bounce
    // The counter-check: were the whole window bright, the lit checks above would pass for
    // nothing.
    EXPECT_FALSE(AnyLit(image, 0, 560, 100, 600));  // a corner without text
    EXPECT_TRUE(std::filesystem::exists(path));
}

} // namespace
