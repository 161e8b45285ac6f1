// A material's Apply and Reset read back from the real device (offscreen).
#include "world/levels/CMaterial.h"
#include "world/levels/MaterialHooks.h"

#include "support/device/TestDevice.h"

#include <gtest/gtest.h>

namespace {

// This and the flag below feed the hooks, whose lambdas capture nothing and so need globals.
// Neither SetUp nor TearDown resets them: a test that depends on one sets it first.
DWORD g_now = 0;
bool g_mainPass = false;

class MaterialApplyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(qvxdevice::CreateDevice(qvxdevice::WindowedParams(16, 16, D3DFMT_UNKNOWN), d3d, device), D3D_OK);
        // The loop variable is a reference to the pointer, so that CreateTexture fills the array
        // itself and not a copy.
        for (auto*& t : textures)
            ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
        g_materialHooks = MaterialHooks{};
        g_materialHooks.frameTime = [] { return g_now; };
        g_materialHooks.isMainPass = [] { return g_mainPass; };
        material.d3dMaterial.Diffuse = {0.25f, 0.5f, 0.75f, 1.0f};
        material.d3dMaterial.Power = 8.0f;
        // Apply sets the first list and Reset the second. Only alpha blending has an entry in
        // both, so it is the state whose undoing can be checked.
        material.beforeStates = {{D3DRS_ALPHABLENDENABLE, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}};
        material.afterStates = {{D3DRS_ALPHABLENDENABLE, FALSE}};
        for (auto* t : textures) {
            material.textures.push_back(t);
            material.textureNames.emplace_back("t");
        }
    }
    void TearDown() override
    {
        g_materialHooks = MaterialHooks{};
        // TearDown runs even when SetUp failed, so there may be no device. The stages are emptied
        // first, so that the device lets go of the textures before they are released, and the
        // device itself goes before the interface that made it.
        if (device)
            for (DWORD s = 0; s < 4; ++s)
                device->SetTexture(s, nullptr);
        for (auto*& t : textures)
            SafeRelease(t);
        SafeRelease(device);
        SafeRelease(d3d);
    }

    DWORD State(D3DRENDERSTATETYPE state)
    {
        // A start value no tested state uses, so a read that fails cannot pass for 0 or 1.
        DWORD v = 0xDEAD;
        device->GetRenderState(state, &v);
        return v;
    }

    IDirect3DBaseTexture8* Stage(DWORD stage)
    {
        IDirect3DBaseTexture8* t = nullptr;
        device->GetTexture(stage, &t);
        // GetTexture adds a reference, which has to be given back here. The caller gets a pointer
        // to compare, not one to release.
        if (t)
            t->Release(); // the device still holds it
        return t;
    }

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    IDirect3DTexture8* textures[3] = {};
    CMaterial material;
};

TEST_F(MaterialApplyTest, ApplySetsMaterialTexturesAndStatesResetUndoesThem)
{
    g_mainPass = true;
    // With -1 no frame is fixed, and a material that is not animated puts its textures on stages
    // 0, 1 and 2 together.
    material.Apply(device, -1);
    D3DMATERIAL8 m{};
    device->GetMaterial(&m);
    EXPECT_FLOAT_EQ(m.Diffuse.g, 0.5f);
    EXPECT_FLOAT_EQ(m.Power, 8.0f);
    EXPECT_EQ(Stage(0), textures[0]);
    EXPECT_EQ(Stage(1), textures[1]);
    EXPECT_EQ(Stage(2), textures[2]);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(State(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    // The material lists no specular state; this one comes from the main pass hook.
    EXPECT_EQ(State(D3DRS_SPECULARENABLE), 1u);

    material.Reset(device);
    EXPECT_EQ(Stage(0), nullptr);
    EXPECT_EQ(Stage(2), nullptr);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(State(D3DRS_SPECULARENABLE), 0u);
}

TEST_F(MaterialApplyTest, SpecularOnlyInTheMainPass)
{
    g_mainPass = false;
    // Set by hand so that the check does not rest on what the device starts with.
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    material.Apply(device, -1);
    EXPECT_EQ(State(D3DRS_SPECULARENABLE), 0u);
}

TEST_F(MaterialApplyTest, AnimatedAndFixedFramesUseStageZero)
{
    material.animated = 1;
    material.animTime = 100;
    g_now = 1350; // frame 13, mod 3 = 1
    material.Apply(device, -1);
    EXPECT_EQ(Stage(0), textures[1]);
    // The frames take turns on stage 0, so the stages above it stay empty.
    EXPECT_EQ(Stage(1), nullptr);
    material.Reset(device);
    EXPECT_EQ(Stage(0), nullptr);
    material.Apply(device, 5); // fixed frame 5 mod 3
    // 5 mod 3 = 2, while the clock still stands at frame 1: the frame passed in wins over the
    // time.
    EXPECT_EQ(Stage(0), textures[2]);
}

TEST_F(MaterialApplyTest, NoDeviceDoesNothing)
{
    static int s_clockReads = 0;
    // The counter is static so that the lambda can use it without a capture. It then outlives the
    // test, hence the reset for a repeated run.
    s_clockReads = 0;
    g_materialHooks.frameTime = [] {
        ++s_clockReads;
        return g_now;
    };
    // Everything is set up so that a stray Apply would show: it would turn both states from 0 to
    // 1.
    g_mainPass = true;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    material.Apply(nullptr, -1);
    material.Apply(nullptr, 2);
    material.Reset(nullptr);
    // Nothing reaches the device that exists, nor the clock.
    EXPECT_EQ(s_clockReads, 0);
    for (DWORD stage = 0; stage < 4; ++stage)
        EXPECT_EQ(Stage(stage), nullptr) << stage;
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(State(D3DRS_SPECULARENABLE), 0u);
    material.Apply(device, -1);
    // The clock is read once even though this material is not animated.
    EXPECT_EQ(s_clockReads, 1) << "the counting hook is the one Apply reads";
}

} // namespace
