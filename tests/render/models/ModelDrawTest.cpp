// Models drawn on the real device (offscreen), checked by reading pixels back.
#include "render/models/CSkinMesh.h"
#include "render/models/ModelMaterials.h"

#include "ModelFixtures.h"
#include "support/device/DeviceExpect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Holds the references to the test textures. LoadTestTexture hands out the pointers without adding
// a reference, and TearDown releases them.
std::map<std::string, IDirect3DTexture8*> g_textures;

IDirect3DTexture8* LoadTestTexture(IDirect3DDevice8*, const char* name, bool)
{
    auto it = g_textures.find(name);
    return it == g_textures.end() ? nullptr : it->second;
}

class ModelDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(qvxdevice::CreateDevice(qvxdevice::WindowedParams(64, 64), d3d, device), D3D_OK);
        // The textures need the device, and both they and the hook are in place before the model
        // is loaded, so its texture names can be resolved.
        g_textures = {{"red.png", Solid(0xFFFF0000)}, {"green.png", Solid(0xFF00FF00)}};
        g_modelMaterialHooks = ModelMaterialHooks{};
        g_modelMaterialHooks.loadTexture = &LoadTestTexture;
        ASSERT_EQ(model.LoadFromMemory(device, modelfixture::kTwoQuads, std::strlen(modelfixture::kTwoQuads)), S_OK);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        // With culling off, the winding of the quads does not matter.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Stage 0 passes the texture colour through unchanged, with no light or vertex colour
        // mixed in, so Halves can expect nearly pure red or green.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        D3DXMatrixIdentity(&world);
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, so the device may be null. The texture is
        // unbound first because the device holds a reference to it.
        if (device)
            device->SetTexture(0, nullptr);
        for (auto& t : g_textures)
            SafeRelease(t.second);
        g_textures.clear();
        g_modelMaterialHooks = ModelMaterialHooks{};
        SafeRelease(device);
        SafeRelease(d3d);
    }

    IDirect3DTexture8* Solid(D3DCOLOR colour) { return qvxdevice::ExpectSolidTexture(device, colour); }

    void Clear() { device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0); }

    // "R", "G" or "-" for black at the centre of the left and the right half.
    std::string Halves()
    {
        const d3d8test::Image image = qvxdevice::ReadImage(device);
        std::string out;
        // On the 64 x 64 target, x 16 and 48 are the middles of the two halves. A colour that is
        // none of the three gives "?", which matches no expected string.
        for (unsigned x : {16u, 48u}) {
            const std::uint8_t* p = image.Pixel(x, 32);
            out += p[0] > 200 && p[1] < 50 ? "R" : p[1] > 200 && p[0] < 50 ? "G" : p[0] + p[1] + p[2] < 30 ? "-" : "?";
        }
        return out;
    }

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    CSkinMesh model;
    D3DXMATRIX world;
};

TEST_F(ModelDrawTest, WholeModelDrawsEveryFrame)
{
    Clear();
    model.Draw(device, world);
    EXPECT_EQ(Halves(), "RG");
}

TEST_F(ModelDrawTest, NamedFrameDrawsOnlyItsOwnMeshes)
{
    Clear();
    EXPECT_EQ(model.DrawFrame(device, world, "A"), S_OK);
    // B is a child of A, yet its half stays black: DrawFrame does not go down the tree.
    EXPECT_EQ(Halves(), "R-");
    Clear();
    EXPECT_EQ(model.DrawFrame(device, world, "B"), S_OK);
    EXPECT_EQ(Halves(), "-G");
}

TEST_F(ModelDrawTest, FrameTreeDrawsTheSubTree)
{
    Clear();
    EXPECT_EQ(model.DrawFrameTree(device, world, "A"), S_OK);
    // The same name as in the test above, but here the child frame B is drawn as well.
    EXPECT_EQ(Halves(), "RG");
}

TEST_F(ModelDrawTest, MissingFrameDrawsNothing)
{
    Clear();
    EXPECT_EQ(model.DrawFrame(device, world, "missing"), E_FAIL);
    EXPECT_EQ(model.DrawFrameTree(device, world, "missing"), E_FAIL);
    // Both halves keep the clear colour, so the failed calls drew nothing.
    EXPECT_EQ(Halves(), "--");
}

TEST_F(ModelDrawTest, AlphaFrameSetsTheMaterialAlphas)
{
    D3DMATERIAL8 m{};
    // Diffuse and emissive alpha start at 1, ambient and specular at 0, so finding 0.25 in all
    // four means each one was written.
    m.Diffuse = {1, 1, 1, 1};
    m.Emissive = {0, 0, 0, 1};
    device->SetMaterial(&m);
    Clear();
    EXPECT_EQ(model.DrawFrameAlpha(device, world, "B", 0.25f), S_OK);
    device->GetMaterial(&m);
    EXPECT_FLOAT_EQ(m.Diffuse.a, 0.25f);
    EXPECT_FLOAT_EQ(m.Ambient.a, 0.25f);
    EXPECT_FLOAT_EQ(m.Specular.a, 0.25f);
    EXPECT_FLOAT_EQ(m.Emissive.a, 0.25f);
    // Only the alpha is replaced; the colour set before the draw stays.
    EXPECT_FLOAT_EQ(m.Diffuse.r, 1.0f);
    EXPECT_EQ(Halves(), "-G");
}

TEST_F(ModelDrawTest, WorldMatrixMovesTheModel)
{
    Clear();
    // Clip space runs from -1 to 1, so a shift of 1 takes A from -1..0 to 0..1 and B from 0..1 to
    // 1..2.
    D3DXMatrixTranslation(&world, 1.0f, 0.0f, 0.0f); // A moves onto the right half, B off screen
    model.Draw(device, world);
    EXPECT_EQ(Halves(), "-R");
}

TEST_F(ModelDrawTest, SetTextureReskinsTheSubTree)
{
    model.root.Find("A")->SetTexture("green.png");
    Clear();
    model.Draw(device, world);
    // A's quad has turned from red to green, and B's is green as before.
    EXPECT_EQ(Halves(), "GG");
}

TEST_F(ModelDrawTest, GeometryDrawLeavesTexturesAlone)
{
    Clear();
    // Drawing with the model's own textures would give "RG"; both halves turn green because the
    // texture bound here stays in place.
    device->SetTexture(0, g_textures["green.png"]);
    model.DrawGeometry(device, world);
    EXPECT_EQ(Halves(), "GG");
}

} // namespace
