// The interface through the real device on Mesa: quads land on the pixels
// their rectangles name, survive culling, sample alpha-only textures, and the
// letterbox clips the intro's drawing.
#include <algorithm>
#include <cstring>

#include "FormTestKit.h"
#include "render/kxTextureManagerDX.h"
#include "support/device/DeviceExpect.h"

namespace {

// A small 4:3 target on which the fractions used in the tests fall on whole pixels: 0.1 x 160 = 16
// and 0.2 x 120 = 24.
constexpr UINT kWidth = 160;
constexpr UINT kHeight = 120;

// The load callback is a free function that gets no user data here, so the fixture's textures are
// kept at namespace scope. Each holds one reference, which TearDown gives back.
IDirect3DTexture8* g_white = nullptr;
IDirect3DTexture8* g_alpha = nullptr;

// Texture names "white" and "alpha" resolve to the test's own textures.
IDirect3DTexture8* LoadTestTexture(const char* path, IDirect3DDevice8*, INT, bool, void*)
{
    // A path containing "alpha" gets the alpha-only texture and any other path the white one. The
    // added reference belongs to the caller, whose release then leaves the fixture's texture
    // alive.
    IDirect3DTexture8* t = std::strstr(path, "alpha") ? g_alpha : g_white;
    if (t)
        t->AddRef();
    return t;
}

class FormPixels : public formtest::FormTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(qvxdevice::CreateDevice(qvxdevice::WindowedParams(kWidth, kHeight), d3d, device), S_OK);
        g_white = qvxdevice::ExpectSolidTexture(device, 0xFFFFFFFF);
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8, D3DPOOL_MANAGED, &g_alpha), D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(g_alpha->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Filled row by row, because the pitch of a locked texture may be larger than its 4 bytes
        // of texels. 0x80 is an alpha of about one half.
        for (int y = 0; y < 4; ++y)
            std::memset(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, 0x80, 4);
        g_alpha->UnlockRect(0);
        textures.SetDevice(device);
        textures.SetLoadCallback(&LoadTestTexture, nullptr);
        manager.SetRecorder(nullptr, 0, 0);
        manager.SetTextureManager(&textures);
        manager.SetFontManager(nullptr);
        manager.SetDevice(device);
    }
    // Users let go before owners: first the forms, then the texture manager, then the fixture's
    // own references, and the device and its parent last. The null checks matter because TearDown
    // also runs when an assertion stopped SetUp halfway.
    void TearDown() override
    {
        manager.ReleaseDevice(true);
        textures.Clear(true);
        textures.SetDevice(nullptr);
        if (g_white)
            g_white->Release();
        if (g_alpha)
            g_alpha->Release();
        g_white = g_alpha = nullptr;
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }
    // The form covers the whole screen, but its colour has zero alpha, so it draws no image of its
    // own and only the body shows over the clear colour. The body must be in the file before the
    // form is first asked for. The picture is read back after the scene has ended.
    d3d8test::Image DrawForm(const std::string& body, D3DCOLOR clear = 0xFF000000)
    {
        WriteForm("pixels.xml", "<forms><form name=\"f\" size=\"1 1\" color=\"0x00000000\">" + body + "</form></forms>");
        kxFormDX* form = manager.GetForm("pixels\\f");
        EXPECT_NE(form, nullptr);
        manager.Show(form, true);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0);
        device->BeginScene();
        EXPECT_TRUE(manager.Render());
        device->EndScene();
        return qvxdevice::ReadImage(device);
    }
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    kxTextureManagerDX textures;
};

TEST_F(FormPixels, AQuadCoversExactlyThePixelsOfItsRectangle)
{
    // 0.1 x 160 = 16 .. 48 across; 120 x (1 - 0.5) = 60 up to 36 down.
    const d3d8test::Image image = DrawForm(R"(<label name="l" pos="0.1 0.5" size="0.2 0.2" img_name="white" color="0xFFFF0000"/>)");
    ASSERT_EQ(image.width, kWidth);
    // The bounding box proves where the edges are and the count proves that nothing inside is
    // missing: 32 x 24 = 768 pixels. The minimum starts at the far side and the maximum at zero,
    // so the first lit pixel replaces both.
    int lit = 0;
    unsigned x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0;
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x)
            if (qvxdevice::At(image, x, y)[0] > 128) {
                ++lit;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    EXPECT_EQ(x0, 16u);
    EXPECT_EQ(x1, 47u);
    EXPECT_EQ(y0, 36u);
    EXPECT_EQ(y1, 59u);
    EXPECT_EQ(lit, 32 * 24);
    // The first and last pixels inside are red, while the neighbours just outside at x 15 and at
    // 48, 60 stay black. Right and bottom edges are thus exclusive.
    EXPECT_TRUE(qvxdevice::Near(qvxdevice::At(image, 16, 36), {255, 0, 0}, 2));
    EXPECT_TRUE(qvxdevice::Near(qvxdevice::At(image, 47, 59), {255, 0, 0}, 2));
    EXPECT_TRUE(qvxdevice::Near(qvxdevice::At(image, 15, 36), {0, 0, 0}, 2));
    EXPECT_TRUE(qvxdevice::Near(qvxdevice::At(image, 48, 60), {0, 0, 0}, 2));
}

// Turning or mirroring a quad can change the order in which its corners run on screen, and a
// culled quad would leave black. Label b spans x 96..128 and y 36..60 and is sampled at its
// centre. Label a is sampled at its own position, 0.25 x 160 = 40 and 0.5 x 120 = 60.
TEST_F(FormPixels, RotatedAndMirroredQuadsSurviveCulling)
{
    const d3d8test::Image image = DrawForm(R"(<label name="a" pos="0.25 0.5" size="0.2 0.2" rotate="60" img_name="white"/>
        <label name="b" pos="0.6 0.5" size="0.2 0.2" mirror_x="yes" mirror_y="yes" img_name="white"/>)");
    EXPECT_GT(qvxdevice::At(image, 40, 60)[0], 200);
    EXPECT_GT(qvxdevice::At(image, 112, 48)[0], 200);
}

// The element's white colour does not brighten the texel. The screen is cleared to white so that
// the black shows: 255 x (1 - 128 / 255) = 127, well within the tolerance of 8.
TEST_F(FormPixels, AnAlphaOnlyTextureBlendsByItsAlpha)
{
    const d3d8test::Image image =
        DrawForm(R"(<label name="a" pos="0 0" size="1 1" img_name="alpha" color="0xFFFFFFFF"/>)", 0xFFFFFFFF);
    // An alpha-only texel has no colour: half black over white.
    EXPECT_TRUE(qvxdevice::Near(qvxdevice::At(image, 80, 60), {128, 128, 128}, 8));
}

TEST_F(FormPixels, TheLetterboxClipsTheIntro)
{
    manager.SetScreenAspectFactor(1.5f); // narrower than the 4:3 screen: bars left and right
    // SetUp has already handed over the device with the former factor, so it is handed over again
    // after the change.
    manager.SetDevice(device);
    WriteForm("intro.xml", R"(<intro><slide src="pixels\f" show_time_msec="1000"/></intro>)");
    WriteForm("pixels.xml", R"(<forms><form name="f" size="1 1" img_name="white" color="0xFF00FF00"/></forms>)");
    ASSERT_TRUE(manager.PlayIntro("intro"));
    // The form fills its whole area with green, so black at x 10 and 150 can only come from the
    // clipping. The samples at 30 and 129 lie just within the picture, which spans x 26..132.
    manager.Update(16);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    EXPECT_TRUE(manager.Render());
    device->EndScene();
    const d3d8test::Image image = qvxdevice::ReadImage(device);
    // 160 / 1.5 = 107 wide at X 26.
    EXPECT_TRUE(qvxdevice::Near(qvxdevice::At(image, 10, 60), {0, 0, 0}, 2));
    EXPECT_TRUE(qvxdevice::Near(qvxdevice::At(image, 150, 60), {0, 0, 0}, 2));
    EXPECT_TRUE(qvxdevice::Near(qvxdevice::At(image, 30, 60), {0, 255, 0}, 2));
    EXPECT_TRUE(qvxdevice::Near(qvxdevice::At(image, 129, 60), {0, 255, 0}, 2));
    D3DVIEWPORT8 after{};
    device->GetViewport(&after);
    EXPECT_EQ(after.Width, kWidth); // the viewport is put back
}

// The form objects outlive the device: the label pointer stays good throughout, only its texture
// goes and comes back. Between release and rebind, Render draws nothing and returns false.
TEST_F(FormPixels, ADeviceResetReleasesAndRebindsEveryForm)
{
    DrawForm(R"(<label name="l" pos="0.1 0.5" size="0.2 0.2" img_name="white"/>)");
    kxFormDXElement* label = manager.GetForm("pixels\\f")->FindChild("l");
    ASSERT_NE(label->texture, nullptr);
    // A copy of the rectangle, since the label lays itself out again when the device returns.
    const kxFormRect before = label->rect;
    manager.ReleaseDevice(true);
    EXPECT_EQ(label->texture, nullptr);
    EXPECT_FALSE(manager.Render());
    manager.SetDevice(device);
    EXPECT_NE(label->texture, nullptr);
    EXPECT_FLOAT_EQ(label->rect.left, before.left);
    EXPECT_FLOAT_EQ(label->rect.bottom, before.bottom);
}

} // namespace
