// Every effect the game starts, from the demo data's own particle files and
// sprites, drawn through the real engine texture cache from the game's
// camera. Each leaves a screenshot "particles_<name>.png" in the test's build
// folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/D3DX8Texture.h"
#include "render/kxTextureManagerDX.h"
#include "render/particles/kxParticleManagerDX.h"
#include "support/TestPaths.h"
#include "support/device/TestDevice.h"

namespace {

struct DemoEffect {
    // The name the manager starts the effect by. It may contain a slash, which has to be replaced
    // wherever a file or test name is made from it.
    const char* name;
    D3DXVECTOR3 at;
    bool attached;    // follows a moving owner with a box
    D3DXVECTOR3 far;  // laser and lightning end
};

const DemoEffect kEffects[] = {
    {"waterbubbles", {0, 0.1f, 0}, false, {}},
    {"waterbubbles/surface", {0, 3, 0}, false, {}},
    {"rubber", {0, 2, 0}, true, {}},
    {"exploseball", {0, 2, 0}, false, {}},
    {"laser", {-10, 1, -5}, false, {10, 1, 15}},
    {"lightning", {0, 0, 0}, false, {0, 30, 0}},
    {"exploseyadro", {0, 2, 0}, false, {}},
    {"explosemeteor", {0, 2, 0}, false, {}},
    {"explosekomet", {0, 2, 0}, false, {}},
    {"explosebig", {0, 0, 0}, false, {}},
    {"explose", {0, 2, 0}, false, {}},
    {"fireworks/red", {0, 2, 0}, false, {}},
    {"fireworks/yellow", {0, 2, 0}, false, {}},
    {"fireworks/blue", {0, 2, 0}, false, {}},
    {"fireworks/green", {0, 2, 0}, false, {}},
    {"fireworks/magenta", {0, 2, 0}, false, {}},
    {"LeafFall", {0, 7, 0}, false, {}},
    {"oreol/oreol", {0, 1, 0}, true, {}},
    {"oreol/oreolshadow", {0, 1, 0}, true, {}},
    {"smoke", {0, 0, 0}, false, {}},
    {"tornado", {0, 0, 0}, false, {}},
    {"rain", {0, 10, 10}, false, {}},
    {"snowfall", {0, 10, 10}, false, {}},
    {"leafblow", {0, 10, 10}, false, {}},
};

// An owner moving along x, one unit a frame, with a 2 x 2 x 2 box.
D3DXVECTOR3 g_owner;
// Answers from g_owner and ignores the user pointer. The box may be null; otherwise it gets the
// lowest corner and then the highest, so an owner at (0, 2, 0) gives -1, 1, -1, 1, 3, 1.
void OwnerPosition(float* position, float* box, void*)
{
    position[0] = g_owner.x;
    position[1] = g_owner.y;
    position[2] = g_owner.z;
    if (box) {
        const float b[6] = {g_owner.x - 1, g_owner.y - 1, g_owner.z - 1, g_owner.x + 1, g_owner.y + 1, g_owner.z + 1};
        std::copy(b, b + 6, box);
    }
}

class DemoEffects : public ::testing::TestWithParam<DemoEffect> {
protected:
    static constexpr UINT kWidth = 256, kHeight = 192;

    void SetUp() override
    {
        ASSERT_EQ(qvxdevice::CreateDevice(qvxdevice::WindowedParams(kWidth, kHeight), d3d, device), D3D_OK);
        // The game's camera and projection.
        qvxdevice::LookAt(device, D3DXVECTOR3(0, 40, -50), 0.58177644f, float(kWidth) / float(kHeight), 1.0f, 1000.0f);

        // The folders as start-up sets them, from the data root.
        const std::string root = (qvxtest::DataDir() / ".." / ".." / "data").lexically_normal().string() + "/";
        InFolder(textures.textureFolder, root, "Data/Textures");
        textures.SetDevice(device);
        // The manager keeps using the texture cache by pointer, so the cache has to outlive it.
        manager = std::make_unique<kxParticleManagerDX>(&textures);
        InFolder(manager->folder, root, "Data/Particles");
        manager->SetDevice(device);
    }
    void TearDown() override
    {
        // Goes from user to provider: the particles let go of the device, then the manager goes,
        // then the textures, and the device last. The check covers a SetUp that stopped before the
        // manager was made.
        if (manager)
            manager->ReleaseDevice();
        manager.reset();
        textures.Clear(true);
        SafeRelease(device);
        SafeRelease(d3d);
    }
    // Moves the folder to the sub-folder of the data root and makes that its new base, so names
    // such as "fireworks/red" are looked up from there.
    static void InFolder(kxFolder& folder, const std::string& root, const char* sub)
    {
        folder.SetBase(root.c_str());
        folder.ChangeDir(sub);
        folder.SetBaseToCurrent();
    }

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    kxTextureManagerDX textures;
    std::unique_ptr<kxParticleManagerDX> manager;
};

TEST_P(DemoEffects, DrawsFromItsParticleFile)
{
    const DemoEffect& e = GetParam();
    // Has to be set before the start, as an attached effect asks OwnerPosition where it is. For
    // the other effects it has no influence.
    g_owner = e.at;
    kxParticleInstanceDX* instance = e.attached ? manager->StartAttached(e.name, OwnerPosition, &g_owner)
                                                : manager->Start(e.name, &e.at);
    ASSERT_NE(instance, nullptr) << e.name;
    EXPECT_NE(instance->texture, nullptr) << "texture " << instance->GetDesc()->texture;
    // Set before the first update, so the laser and the lightning have their far end from the
    // first frame on.
    instance->secondPoint = e.far;

    constexpr D3DCOLOR kBackground = 0xFF203040;
    // Six steps of 40 take the effect 240 into its life, enough for particles to appear, while the
    // owner moves on by one unit after each frame.
    for (int frame = 0; frame < 6; ++frame) {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        manager->Update(40);
        manager->Render();
        device->EndScene();
        g_owner.x += 1.0f;
    }

    d3d8test::Image image;
    ASSERT_TRUE(d3d8test::ReadBackBuffer(device, image));
    int changed = 0;
    for (unsigned y = 0; y < image.height; ++y)
        for (unsigned x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            // Adds up the differences of the three channels from the background (32, 48, 64). A
            // pixel of (40, 56, 72) differs by exactly 24 and does not count; one step more in a
            // channel does.
            changed += std::abs(p[0] - 0x20) + std::abs(p[1] - 0x30) + std::abs(p[2] - 0x40) > 24;
        }
    // A low bar out of 49152 pixels, since some effects cover only a small part of the picture.
    EXPECT_GE(changed, 10) << e.name;

    std::string file = "particles_";
    // "waterbubbles/surface" becomes particles_waterbubbles_surface and "LeafFall" becomes
    // particles_leaffall. The cast is needed because tolower is undefined for negative values.
    for (const char* c = e.name; *c; ++c)
        file += *c == '/' ? '_' : char(std::tolower(static_cast<unsigned char>(*c)));
    IDirect3DSurface8* back = nullptr;
    // The EXPECT above does not end the test, so an effect that drew too little still leaves its
    // picture.
    if (device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK) {
        D3DXSaveSurfaceToFile((file + ".png").c_str(), D3DXIFF_PNG, back, nullptr, nullptr);
        back->Release();
    }
}

INSTANTIATE_TEST_SUITE_P(Game, DemoEffects, ::testing::ValuesIn(kEffects),
                         [](const ::testing::TestParamInfo<DemoEffect>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so "fireworks/red" becomes fireworks_red. A new effect
                             // must not clash with another one after this replacement.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
