// The whole frame in the started game: an empty scene is the clear colour
// with the scene light made from "lightMaterial"; model frames queued during
// the step lie over the scene, blended by their alpha, and the queue is
// empty after the frame; a level scene (board, backdrop, bricks, balls,
// particles, with shadows and then the mirror) is drawn and saved as a
// picture in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppFlags.h"
#include "app/GraphicsDevice.h"
#include "app/Globals.h"
#include "app/RenderFrame.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/ImageCodecs.h"
#include "render/CFrameRenderQueue.h"
#include "render/models/CSkinMesh.h"
#include "render/particles/kxParticleManagerDX.h"
#include "support/Screenshot.h"
#include "support/StartedGame.h"
#include "ui/forms/kxFormDXManager.h"
#include "world/levels/CMaterialManager.h"
#include "world/objects/LevelFile.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/SceneGlobals.h"
#include "world/objects/SceneObjects.h"
#include "world/physics/ActorHelpers.h"

namespace {

// A square of 400 x 400 around the origin, facing -z (toward a viewer in front).
const char* kBigQuad = R"(xof 0303txt 0032
Frame Q { Mesh QM { 4; -200;-200;0;, -200;200;0;, 200;200;0;, 200;-200;0;; 1; 4; 0,1,2,3;;
  MeshNormals { 4; 0;0;-1;, 0;0;-1;, 0;0;-1;, 0;0;-1;; 1; 4; 0,1,2,3;; }
  MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 1;1;1;; } } } }
)";

class FrameInGame : public qvxtest::StartedGame {
protected:
    void SetUp() override
    {
        qvxtest::StartedGame::SetUp();
        g_formManager.HideAllForms();
        ClearScene();
    }
    static d3d8test::Image Image()
    {
        d3d8test::Image image;
        EXPECT_TRUE(d3d8test::ReadBackBuffer(gfx::GetDevice(), image));
        return image;
    }
    static std::array<int, 3> At(const d3d8test::Image& image, unsigned x, unsigned y)
    {
        const std::uint8_t* p = image.Pixel(x, y);
        return {p[0], p[1], p[2]};
    }
    static void SavePicture(const d3d8test::Image& image, const char* name) { qvxtest::SavePicture(image, name); }
};

TEST_F(FrameInGame, AnEmptySceneIsTheClearColourUnderTheSceneLight)
{
    g_formManager.ClearCursor();
    ASSERT_EQ(RenderFrame(17), S_OK);
    const d3d8test::Image image = Image();
    int other = 0;
    for (unsigned y = 0; y < image.height; y += 3)
        for (unsigned x = 0; x < image.width; x += 3)
            other += At(image, x, y) != std::array<int, 3>{0x7F, 0x7F, 0x7F};
    EXPECT_EQ(other, 0);
    // No level brought a light: the frame made one of "lightMaterial".
    ASSERT_NE(g_light, nullptr);
    D3DLIGHT8 light{};
    ASSERT_EQ(gfx::GetDevice()->GetLight(0, &light), D3D_OK);
    EXPECT_FLOAT_EQ(light.Diffuse.r, g_materialManager.Find("lightMaterial")->d3dMaterial.Diffuse.r);
    EXPECT_EQ(RenderFrame(17), S_OK); // the same light, not a new one each frame
}

TEST_F(FrameInGame, AWhileLoadingFrameDrawsNothing)
{
    SetAppFlag(AppFlag::Loading, true);
    EXPECT_EQ(RenderFrame(17), E_FAIL);
    SetAppFlag(AppFlag::Loading, false);
}

TEST_F(FrameInGame, QueuedFramesLieOverTheSceneBlendedByTheirAlpha)
{
    IDirect3DDevice8* device = gfx::GetDevice();
    CSkinMesh quad;
    ASSERT_EQ(quad.LoadFromMemory(device, kBigQuad, std::strlen(kBigQuad)), S_OK);
    ASSERT_EQ(RenderFrame(17), S_OK); // the camera sets its view
    D3DXMATRIX view, inverse, ahead, world;
    device->GetTransform(D3DTS_VIEW, &view);
    D3DXMatrixInverse(&inverse, nullptr, &view);
    D3DXMatrixTranslation(&ahead, 0, 0, 20);
    D3DXMatrixMultiply(&world, &ahead, &inverse); // 20 units in front of the eye
    auto centre = [&](float alpha) {
        QueueFrameRender(world, &quad, nullptr, "Q", alpha);
        QueueFrameRender(world, nullptr, nullptr, "Q", 1.0f); // no model: dropped
        EXPECT_EQ(RenderFrame(17), S_OK);
        EXPECT_TRUE(g_frameRenderQueue.empty());
        const d3d8test::Image image = Image();
        return At(image, image.width / 2, image.height / 2);
    };
    const std::array<int, 3> opaque = centre(1.0f);
    const std::array<int, 3> half = centre(0.5f);
    ASSERT_NE(opaque, (std::array<int, 3>{0x7F, 0x7F, 0x7F}));
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(half[c], (opaque[c] + 0x7F) / 2, 3) << c;
}

// A level of the demo set with balls and effects, drawn with shadows and
// then with the floor mirror.
TEST_F(FrameInGame, ALevelSceneIsDrawnAndPictured)
{
    ASSERT_EQ(LoadLevelFile("Data/Levels/level01.lvl"), S_OK);
    ASSERT_NE(g_board, nullptr);
    NxMat33 unturned;
    unturned.id();
    std::vector<NxActor*> made;
    for (float x : {-6.0f, 0.0f, 6.0f})
        ASSERT_TRUE(LoadObjectFile("Data/Objects/Balls/ball.xml", NxVec3{x, 0.6f, -4}, unturned, made));
    const D3DXVECTOR3 smoke(-10, 0.5f, 0), sparks(10, 1, 2);
    g_particleManager.Start("smoke", &smoke);
    g_particleManager.Start("fireworks", &sparks);
    SetAppFlag(AppFlag::Shadows | AppFlag::DrawObjects, true);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(RenderFrame(17), S_OK);
    const d3d8test::Image shadows = Image();
    SavePicture(shadows, "level-scene.png");
    // The board covers the middle of the screen.
    EXPECT_NE(At(shadows, shadows.width / 2, shadows.height * 3 / 5), (std::array<int, 3>{0x7F, 0x7F, 0x7F}));

    ASSERT_NE(g_shadowCaster, nullptr);
    g_shadowCaster->mode = kShadowMirror;
    SetAppFlag(AppFlag::Mirror, true);
    ASSERT_EQ(RenderFrame(17), S_OK);
    SavePicture(Image(), "level-scene-mirror.png");
}

} // namespace
