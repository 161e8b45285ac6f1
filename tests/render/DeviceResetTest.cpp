// The device reset sequence: who lets go of the device and who gets it back, in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderFixture.h"
#include "platform/d3dx/D3DXMath.h"
#include "render/CDynamicBuffers.h"
#include "render/RenderHooks.h"

namespace {

// Replaces every device holder with one that only writes to a log, so the order of a reset can be
// compared as a list of strings. The shared buffers are real and are made on the fixture's device.
class DeviceReset : public rendertest::RenderTest {
protected:
    void SetUp() override
    {
        // The base class comes first because CreateSharedBuffers below needs its device; TearDown
        // runs the other way round.
        RenderTest::SetUp();
        auto& h = render::Holders();
        Hook(h.console, "console");
        Hook(h.forms, "forms");
        Hook(h.fonts, "fonts");
        Hook(h.trackEditor, "track editor");
        Hook(h.particles, "particles");
        Hook(h.captions, "captions");
        render::Hooks().resumeSound = [this] { log.push_back("sound"); };
        CreateSharedBuffers(device);
    }
    void TearDown() override
    {
        ReleaseSharedBuffers();
        RenderTest::TearDown();
    }
    void Hook(render::DeviceHolder& holder, const std::string& name)
    {
        // The name is captured by value, since the callbacks run long after this call has returned
        // and its argument is gone.
        holder.release = [this, name] { log.push_back("release " + name); };
        holder.setDevice = [this, name](IDirect3DDevice8* d) {
            log.push_back("set " + name);
            EXPECT_NE(d, nullptr);
        };
    }
    std::vector<std::string> log;
};

TEST_F(DeviceReset, ReleasesAndHandsBackInOrder)
{
    int mode = 1;
    bool fullscreen = false;
    ResetDevice(&mode, &fullscreen);
    // The way back is not the reverse of the way out: the console is released first but returns
    // after the fonts, and the track editor returns last.
    const std::vector<std::string> expected = {
        "sound",           "release console", "release forms",  "release fonts", "release track editor",
        "release particles", "release captions", "set fonts",    "set console",   "set forms",
        "set particles",   "set captions",    "set track editor"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(direct3D.currentMode, 1);
    EXPECT_EQ(direct3D.BackBufferWidth(), 1024u);
    EXPECT_NE(g_normalVertexBuffer, nullptr);
    EXPECT_NE(g_normalVertexBuffer->buffer, nullptr);

    // The projection follows the new back buffer, and the reset states are set again.
    D3DMATRIX projection;
    // The fixture's pointer is refreshed from direct3D before use, so the checks below look at the
    // device in place after the reset.
    device = direct3D.device;
    device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMATRIX expectedProjection;
    D3DXMatrixPerspectiveFovLH(&expectedProjection, 0.58177644f, 1024.0f / 768.0f, 1.0f, 1000.0f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(projection.m[i][j], expectedProjection.m[i][j], 1e-6f);
    DWORD value = 0;
    device->GetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, &value);
    EXPECT_EQ(value, DWORD(D3DMCS_MATERIAL));
    BOOL on = FALSE;
    device->GetLightEnable(0, &on);
    EXPECT_TRUE(on);
}

// Walks through the three states in turn: lost, then able to be reset, then working. Bringing the
// device back does not make it usable; only the reset does.
TEST_F(DeviceReset, AfterALossTheDeviceDrawsAgain)
{
    d3d8test::SetDeviceLost(device, true);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    d3d8test::SetDeviceLost(device, false);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ResetDevice(nullptr, nullptr);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    ASSERT_NE(ClearScreen(), nullptr);
    EXPECT_EQ(rendertest::PixelAt(device, 5, 5), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(d3d8test::ReadDepth(device, 5, 5), 1.0f);
}

TEST_F(DeviceReset, ShutdownReleasesEveryHolderAndTheBuffers)
{
    EXPECT_EQ(ReleaseDeviceObjects(), S_OK);
    // Six releases and nothing else: unlike a reset, shutdown neither resumes the sound nor hands
    // the device back.
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(log.front(), "release console");
    EXPECT_EQ(g_normalVertexBuffer, nullptr);
    // Direct3D 8 refuses a reset while default pool objects are alive, so any left here would be a
    // leaked reference.
    EXPECT_EQ(d3d8test::LiveDefaultPoolObjects(device), 0u);
}

} // namespace
