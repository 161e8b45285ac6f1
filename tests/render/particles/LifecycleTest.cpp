// The life of instances: hidden ones update, the stop and kill bits, owners
// detached, Clear, and drawing again with their textures after a device loss.
#include <gtest/gtest.h>

#include "DeviceScene.h"
#include "platform/d3d8/D3DX8Texture.h"
#include "render/kxTextureManagerDX.h"

using particletest::DeviceScene;
using particletest::Near;

namespace {

class Lifecycle : public DeviceScene {
protected:
    // Zeroing the counters first makes the result cover this one frame alone; each live particle
    // shows up as one triangle, so num="5" gives 5.
    unsigned DrawnTriangles(unsigned ms)
    {
        d3d8test::ResetDrawCounters(device);
        Frame(ms);
        return d3d8test::GetDrawCounters(device).primitives;
    }
    // Compares pointer values without following them, so it may be asked about an instance that
    // the manager has already removed.
    bool Listed(kxParticleInstanceDX* instance) const
    {
        const auto& list = files->manager.Instances();
        return std::find(list.begin(), list.end(), instance) != list.end();
    }
};

// Reads the owner through the raw pointer at each call, so the vector passed to StartAttached must
// stay alive until the effect is detached or gone.
void Follow(float* position, float*, void* owner)
{
    const auto* p = static_cast<const D3DXVECTOR3*>(owner);
    position[0] = p->x;
    position[1] = p->y;
    position[2] = p->z;
}

TEST_F(Lifecycle, HiddenInstancesUpdateButAreNotDrawnOrRemoved)
{
    files->Write("smoke", R"(<particle type="smoke" num="5" speed="10"/>)");
    kxParticleInstanceDX* smoke = Manager().Start("smoke");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(DrawnTriangles(16), 5u);
    smoke->SetBit(kxParticleInstanceDX::BitHidden, true);
    const kxParticleRecord& puff = smoke->Records()[0];
    // A copy, while puff refers to the live record; after the next frame the two differ only if
    // the hidden instance was still updated.
    const D3DXVECTOR3 before = puff.position;
    EXPECT_EQ(DrawnTriangles(100), 0u);
    EXPECT_TRUE(Listed(smoke));
    EXPECT_NE(puff.position, before);
    smoke->SetBit(kxParticleInstanceDX::BitHidden, false);
    EXPECT_EQ(DrawnTriangles(16), 5u);
}

TEST_F(Lifecycle, TheKillBitRemovesAtTheNextDraw)
{
    files->Write("smoke", R"(<particle type="smoke" num="5"/>)");
    kxParticleInstanceDX* smoke = Manager().Start("smoke");
    Frame(16);
    smoke->SetBit(kxParticleInstanceDX::BitKill, true);
    EXPECT_EQ(DrawnTriangles(16), 0u);
    EXPECT_TRUE(Manager().Instances().empty());
}

TEST_F(Lifecycle, AStoppedEffectEndsWhenItsParticlesHaveDied)
{
    // The short fade lets the drops die well inside the loop's limit below.
    files->Write("rain", R"(<particle type="rain" num="20" speed="50" dimension="4 4 4" fade_time_msec="50"/>)");
    kxParticleInstanceDX* rain = Manager().Start("rain");
    Frame(16);
    Frame(16);
    rain->Stop();
    int frames = 0;
    // The cap of 100 frames, 2000 ms in all, turns an effect that never ends into a failed check
    // instead of a hang.
    while (!Manager().Instances().empty() && frames < 100) {
        Frame(20);
        ++frames;
    }
    EXPECT_TRUE(Manager().Instances().empty());
    // More than one frame must pass: Stop lets the living particles run out, where the kill bit
    // removes the instance at the next draw.
    EXPECT_GT(frames, 1);
}

TEST_F(Lifecycle, DetachOwnerStopsEveryEffectOfTheOwner)
{
    files->Write("effects", R"(<particle name="smoke" type="smoke" num="5" fade_time_msec="20" height="1" speed="100"/>
                              <particle name="trail" type="trail" num="5" fade_time_msec="20"/>)");
    D3DXVECTOR3 owner(1, 2, 3), other(4, 5, 6);
    kxParticleInstanceDX* a = Manager().StartAttached("effects/smoke", Follow, &owner);
    kxParticleInstanceDX* b = Manager().StartAttached("effects/trail", Follow, &owner);
    kxParticleInstanceDX* c = Manager().StartAttached("effects/trail", Follow, &other);
    kxParticleInstanceDX* fixed = Manager().Start("effects/trail");
    ASSERT_TRUE(a && b && c && fixed);
    Frame(16);
    // Follow copies the three floats unchanged, so exact comparison holds after a single frame.
    EXPECT_EQ(a->emitter, owner);

    // No owner means no effect: the fixed ones (and the weather) run on.
    Manager().DetachOwner(nullptr);
    EXPECT_FALSE(fixed->TestBit(kxParticleInstanceDX::BitStop));

    Manager().DetachOwner(&owner);
    for (kxParticleInstanceDX* i : {a, b}) {
        EXPECT_TRUE(i->TestBit(kxParticleInstanceDX::BitStop));
        // Both pointers go at once although the instance lives on to fade out, so later updates no
        // longer reach into the owner.
        EXPECT_EQ(i->callback, nullptr);
        EXPECT_EQ(i->owner, nullptr);
    }
    EXPECT_FALSE(c->TestBit(kxParticleInstanceDX::BitStop));
    EXPECT_EQ(c->callback, &Follow);
    // 20 frames of 20 ms give 400 ms, ample for the 20 ms fades of the two stopped effects.
    for (int i = 0; i < 20; ++i)
        Frame(20);
    EXPECT_FALSE(Listed(a));
    EXPECT_FALSE(Listed(b));
    EXPECT_TRUE(Listed(c));
    EXPECT_TRUE(Listed(fixed));
}

TEST_F(Lifecycle, ClearRemovesEverythingAtOnce)
{
    files->Write("smoke", R"(<particle type="smoke" num="5"/>)");
    Manager().Start("smoke");
    Manager().Start("smoke");
    Frame(16);
    Manager().Clear();
    EXPECT_TRUE(Manager().Instances().empty());
    // Clear drops the loaded descriptions too, not just the running instances.
    EXPECT_EQ(Manager().DescriptionCount(), 0u);
    EXPECT_EQ(DrawnTriangles(16), 0u);
}

// A device loss in the middle: the particles give the device back, the
// device resets, and the running effect draws with its texture again.
class DeviceLoss : public DeviceScene {
protected:
    void SetUp() override
    {
        DeviceScene::SetUp();
        // A texture file in a folder of its own, through the real engine cache.
        IDirect3DTexture8* red = SolidTexture(0xFFFF0000);
        // Saved in lower case while the effect asks for "Halo.png", so the lookup has to succeed
        // despite the different case.
        ASSERT_EQ(D3DXSaveTextureToFile((textureDir.Path() / "halo.png").string().c_str(), D3DXIFF_PNG, red, nullptr),
                  D3D_OK);
        textures.textureFolder.SetBase((textureDir.Path().string() + "/").c_str());
        textures.SetDevice(device);
        // Replaces the folder the base class made; the new manager keeps using textures, which
        // therefore has to outlive it.
        files = std::make_unique<particletest::ParticleFolder>(&textures);
        Manager().SetDevice(device);
    }
    void TearDown() override
    {
        if (files)
            Manager().ReleaseDevice();
        // files belongs to the base class and would otherwise be destroyed after textures, a
        // member of this class. The manager has to go first, then the textures, then the device in
        // the base TearDown.
        files.reset();
        textures.Clear(true);
        DeviceScene::TearDown();
    }
    particletest::Rgb Draw()
    {
        device->BeginScene();
        Clear(0xFF000000);
        Manager().Update(16);
        Manager().Render();
        device->EndScene();
        return DeviceScene::Centre();
    }

    qvxtest::TempDir textureDir;
    kxTextureManagerDX textures;
};

TEST_F(DeviceLoss, RunningEffectsDrawWithTheirTexturesAfterAReset)
{
    // Two draws of 16 ms use up 32 ms of a 1000000 ms fade, so the same red can be expected before
    // and after the reset.
    files->Write("flash", R"(<particle type="flash" texture="Halo.png" size="10" speed="100000"
                                        fade_time_msec="1000000"/>)");
    kxParticleInstanceDX* flash = Manager().Start("flash");
    ASSERT_NE(flash, nullptr);
    EXPECT_NE(flash->texture, nullptr);
    EXPECT_TRUE(Near(Draw(), {255, 0, 0}));

    d3d8test::SetDeviceLost(device, true);
    // Lost and then regained leaves the device waiting for Reset, the state in which Direct3D 8
    // accepts that call.
    d3d8test::SetDeviceLost(device, false);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // The reset sequence's part: particles, then the engine textures.
    Manager().ReleaseDevice();
    // Only the device objects are given up: the instance stays valid with a null texture, and the
    // zero capacity shows that the vertex buffer went as well.
    EXPECT_EQ(flash->texture, nullptr);
    EXPECT_EQ(Manager().GetCapacity(), 0);
    textures.ReleaseTextures(true);
    // Reset fails while any default pool resource is alive, so this count must be zero first.
    EXPECT_EQ(d3d8test::LiveDefaultPoolObjects(device), 0u);
    D3DPRESENT_PARAMETERS pp = Params();
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    // Reset puts transforms and render states back to their defaults, so the camera has to be set
    // again.
    LookFrom(D3DXVECTOR3(0, 0, -20));
    // The texture cache needs its device before the particle manager does, because the manager's
    // SetDevice fetches the textures of running instances again, as the check on flash shows
    // before any update.
    textures.SetDevice(device);
    Manager().SetDevice(device);

    EXPECT_NE(flash->texture, nullptr);
    EXPECT_TRUE(Near(Draw(), {255, 0, 0}));
    EXPECT_EQ(Manager().Instances().size(), 1u);
}

} // namespace
