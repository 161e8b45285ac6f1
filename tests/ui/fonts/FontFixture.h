#pragma once
// A device on a hidden window with a font manager over the pinned fixture
// font (DejaVu Sans Mono, tests/data/fonts), for the font and caption tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestPaths.h"
#include "support/device/DeviceExpect.h"
#include "support/device/TestDevice.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/text/kxCharset.h"

namespace fonttest {

constexpr const char* kFixtureFont = "fixturemono.ttf";

inline std::string FixtureFolder() { return (qvxtest::DataDir() / "fonts").string(); }

class FontTest : public ::testing::Test {
protected:
    // 600 pixels high: a font's pixel size is its size.
    void SetUp() override { CreateOn(320, 600); }
    void TearDown() override
    {
        fonts.ReleaseDevice();
        SafeRelease(device);
        SafeRelease(d3d);
    }
    void CreateOn(UINT width, UINT height)
    {
        ASSERT_EQ(qvxdevice::CreateDevice(qvxdevice::WindowedParams(width, height, D3DFMT_UNKNOWN), d3d, device), D3D_OK);
        fonts.SetFolder(FixtureFolder());
        fonts.SetDevice(device);
    }
    void Clear(D3DCOLOR colour = 0xFF000000) { device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0); }
    // Draws what is queued in one scene and reads the frame back.
    d3d8test::Image FlushAndRead()
    {
        device->BeginScene();
        fonts.Flush();
        device->EndScene();
        return qvxdevice::ReadImage(device);
    }
    kxFontDX* Fixture(std::int32_t size = 24, BYTE style = 0) { return fonts.GetFont(kFixtureFont, size, style); }

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    kxCharset charset;
    kxFontManager fonts{charset};
};

// The bounding box of the pixels whose channel (0 red, 1 green, 2 blue)
// reaches the threshold, in
// [x0, x1) x [y0, y1); false when none does.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
bool LitBox(const d3d8test::Image& image, int channel, int threshold, Box& box);

} // namespace fonttest
