// An object drawn by the base render on the real device (offscreen): with its
// own material, with the model's materials, and shrinking.
#include "world/objects/CGrObject.h"
#include "world/objects/ObjectHooks.h"

#include "support/device/DeviceExpect.h"
#include "render/models/CSkinMesh.h"
#include "render/models/ModelMaterials.h"
#include "world/levels/CMaterial.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A quad over the whole screen (identity view and projection), one subset
// whose texture name has no material: the model draws it with that texture.
const char* kScreenQuad = R"(xof 0303txt 0032
Frame Q { Mesh QM { 4; -1;-1;0.5;, 1;-1;0.5;, 1;1;0.5;, -1;1;0.5;; 2; 3; 0,2,1;, 3; 0,3,2;;
  MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "blue.png"; } } } } }
)";

IDirect3DDevice8* g_device = nullptr;
IDirect3DTexture8* g_blue = nullptr;

class GrObjectDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(qvxdevice::CreateDevice(qvxdevice::WindowedParams(32, 32, D3DFMT_UNKNOWN), d3d, g_device), D3D_OK);
        g_blue = Solid(0xFF0000FF);
        green = Solid(0xFF00FF00);
        g_objectHooks = ObjectHooks{};
        g_objectHooks.device = [] { return g_device; };
        g_modelMaterialHooks = ModelMaterialHooks{};
        g_modelMaterialHooks.loadTexture = [](IDirect3DDevice8*, const char*, bool) { return g_blue; };
        ASSERT_EQ(model.LoadFromMemory(g_device, kScreenQuad, std::strlen(kScreenQuad)), S_OK);
        g_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        g_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        g_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        g_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    }
    void TearDown() override
    {
        g_objectHooks = ObjectHooks{};
        g_modelMaterialHooks = ModelMaterialHooks{};
        if (g_device)
            g_device->SetTexture(0, nullptr);
        SafeRelease(green);
        SafeRelease(g_blue);
        SafeRelease(g_device);
        SafeRelease(d3d);
    }

    IDirect3DTexture8* Solid(D3DCOLOR colour) { return qvxdevice::ExpectSolidTexture(g_device, colour, 2); }

    // R, G, B at a pixel.
    qvxdevice::Rgb At(unsigned x, unsigned y) { return qvxdevice::At(qvxdevice::ReadImage(g_device), x, y); }

    IDirect3D8* d3d = nullptr;
    IDirect3DTexture8* green = nullptr;
    CSkinMesh model;
    CMaterial material;
};

TEST_F(GrObjectDrawTest, WithoutMaterialTheModelsOwnTexturesDraw)
{
    CGrObject object(ObjectType::Brick);
    object.SetMesh(&model);
    object.Render(17, 0.17f);
    EXPECT_EQ(At(16, 16), (qvxdevice::Rgb{0, 0, 255}));
}

TEST_F(GrObjectDrawTest, BoundMaterialReplacesTheModelsAndIsReset)
{
    CGrObject object(ObjectType::Brick);
    object.SetMesh(&model);
    material.textures = {green};
    material.textureNames = {"green.png"};
    object.material = &material;
    object.flags |= GOF_HAS_MATERIAL;
    object.Render(17, 0.17f);
    EXPECT_EQ(At(16, 16), (qvxdevice::Rgb{0, 255, 0}));
    IDirect3DBaseTexture8* bound = nullptr;
    g_device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr); // the material's reset took its texture off
}

TEST_F(GrObjectDrawTest, ShrinkingObjectsDrawScaled)
{
    CGrObject object(ObjectType::Brick);
    object.SetMesh(&model);
    object.flags |= GOF_SHRINKING;
    object.scale = 0.5f; // about the centre of mass at the origin: the middle half of the screen
    object.Render(17, 0.17f);
    EXPECT_EQ(At(16, 16), (qvxdevice::Rgb{0, 0, 255}));
    EXPECT_EQ(At(2, 2), (qvxdevice::Rgb{0, 0, 0}));
    DWORD normalize = 1;
    g_device->GetRenderState(D3DRS_NORMALIZENORMALS, &normalize);
    EXPECT_EQ(normalize, 0u);
}

} // namespace
