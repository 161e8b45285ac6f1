/*
 * Runs CMaterialManager against a small XML document that SetUp writes to a temporary directory,
 * with texture loading and the current physics scene replaced through g_materialHooks. Without a
 * scene hook the loaded fields are checked as the document gives them; with WithScene they are
 * also checked as physics materials of a real NxScene. The hooks reach the tests through
 * namespace-level state, which SetUp and TearDown reset around each test. A test that wants
 * physics materials has to call WithScene before LoadFile, and puts a new scene in place by
 * assigning g_scene and loading again.
 */
#include "world/levels/CMaterialManager.h"
#include "world/levels/MaterialHooks.h"

#include "MaterialFixtures.h"
#include "foundation/CXmlCache.h"
#include "platform/physics/NxPhysics.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::set<std::string> g_loadedTextures;
// Read by the currentScene hook at each call, so assigning another scene here is enough to switch
// the manager to it.
NxScene* g_scene = nullptr;

// Notes the requested name and returns null, so materials are loaded with names but without real
// textures, and no Direct3D device is needed.
IDirect3DTexture8* RecordTexture(const char* name)
{
    g_loadedTextures.insert(name);
    return nullptr;
}

class MaterialManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_loadedTextures.clear();
        // Default hooks first: a test that does not call WithScene then has no currentScene hook
        // left over from another test.
        g_materialHooks = MaterialHooks{};
        g_materialHooks.loadTexture = &RecordTexture;
        path = (dir / "materials.xml").string();
        qvxtest::WriteFile(path, materialfixture::kMaterials);
        manager.SetXmlCache(&cache);
    }
    void TearDown() override
    {
        g_materialHooks = MaterialHooks{};
        // Only WithScene creates the SDK; in the other tests this pointer is still null.
        if (sdk)
            sdk->release();
        g_scene = nullptr;
    }

    // Creates the SDK and the first scene. A test calls it before loading, because the manager
    // looks for the scene while it makes materials.
    void WithScene()
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        ASSERT_NE(sdk, nullptr);
        g_scene = sdk->createScene(NxSceneDesc{});
        g_materialHooks.currentScene = [] { return g_scene; };
    }

    qvxtest::TempDir dir;
    std::string path;
    // Declared before manager and therefore destroyed after it, since the manager is given this
    // object's address.
    CXmlCache cache;
    CMaterialManager manager;
    NxPhysicsSDK* sdk = nullptr;
};

TEST_F(MaterialManagerTest, LoadsEveryMaterialWithItsFields)
{
    ASSERT_EQ(manager.LoadFile(path.c_str()), 0);
    EXPECT_EQ(manager.GetCount(), 3u);
    EXPECT_TRUE(g_loadedTextures.count("preload.png"));

    // The lookup ignores case: the stored name is "brickred".
    const CMaterial* red = manager.Find("BRICKRED");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->name, "brickred");
    EXPECT_EQ(red->physicsIndex, 3); // no scene: the index attribute stays
    EXPECT_FLOAT_EQ(red->density, 1.0f);
    EXPECT_EQ(red->textureNames.size(), 4u);
    EXPECT_EQ(red->textures.size(), 4u); // null entries keep the frames aligned
    EXPECT_EQ(red->brickType, 2);
    EXPECT_EQ(red->brickEnergy, 3);
    EXPECT_EQ(red->brickScore, 50);
    EXPECT_EQ(red->exploseType, 6);
    EXPECT_EQ(red->exploseDelay, 400);
    EXPECT_FLOAT_EQ(red->explosePower, 2.5f);
    EXPECT_EQ(red->hitSound, "brick_hit");
    EXPECT_EQ(red->loopSound, "hum");
    EXPECT_TRUE(red->periodSound.empty());
    EXPECT_EQ(red->splinter, "chips");
    EXPECT_EQ(red->vertexShader, "vs");
    // D3DMaterial colours are a, r, g, b.
    EXPECT_FLOAT_EQ(red->d3dMaterial.Diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(red->d3dMaterial.Diffuse.g, 0.0f);
    EXPECT_FLOAT_EQ(red->d3dMaterial.Ambient.r, 0.5f);
    EXPECT_FLOAT_EQ(red->d3dMaterial.Power, 12.0f);
    // One before-state, one after-state ("after" with any value); unknown
    // names and a pair without a value are left out.
    ASSERT_EQ(red->beforeStates.size(), 1u);
    EXPECT_EQ(red->beforeStates[0], (CMaterial::StatePair{27, 1}));
    ASSERT_EQ(red->afterStates.size(), 1u);
    EXPECT_EQ(red->afterStates[0], (CMaterial::StatePair{27, 0}));
}

TEST_F(MaterialManagerTest, FirstDefinitionWinsAndWrappersAreRead)
{
    ASSERT_EQ(manager.LoadFile(path.c_str()), 0);
    const CMaterial* def = manager.Find("Default");
    ASSERT_NE(def, nullptr);
    EXPECT_FLOAT_EQ(def->density, 2.5f);
    EXPECT_NE(manager.Find("wall.jpg"), nullptr);
    // A D3DMaterial8 of power 0 has no specular colour.
    EXPECT_FLOAT_EQ(def->d3dMaterial.Specular.r, 0.0f);
    EXPECT_FLOAT_EQ(def->d3dMaterial.Ambient.g, 0.5f);
}

TEST_F(MaterialManagerTest, FindTriesJpgForMissingDds)
{
    ASSERT_EQ(manager.LoadFile(path.c_str()), 0);
    // The name is matched without regard to case and then retried with .jpg in place of .dds, so
    // both calls give the same material. Below, "xdds" has no dot before the ending, and
    // "other.dds" has no .jpg twin either.
    EXPECT_EQ(manager.Find("WALL.DDS"), manager.Find("wall.jpg"));
    EXPECT_EQ(manager.Find(nullptr), nullptr);
    EXPECT_EQ(manager.Find("xdds"), nullptr);
    EXPECT_EQ(manager.Find("other.dds"), nullptr);
}

TEST_F(MaterialManagerTest, MissingDocumentFails)
{
    EXPECT_EQ(manager.LoadFile((dir / "none.xml").string().c_str()), E_FAIL);
    EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(MaterialManagerTest, AnimatedTextureFollowsTheFrameClock)
{
    ASSERT_EQ(manager.LoadFile(path.c_str()), 0);
    const CMaterial* red = manager.Find("brickred");
    // A frame of -1 selects the clock: 1350 / 100 is 13 in whole numbers, and 13 mod 4 is 1. In
    // the next line the given frame 6 wins over the clock, and 6 mod 4 is 2.
    EXPECT_EQ(red->StageZeroTexture(-1, 1350), 1); // (1350 / 100) mod 4
    EXPECT_EQ(red->StageZeroTexture(6, 1350), 2);  // a fixed frame, mod 4
    CMaterial still;
    still.textures.resize(2);
    // Two textures but no animation flag: the clock is ignored and frame 0 is used.
    EXPECT_EQ(still.StageZeroTexture(-1, 1350), 0);
    still.animated = 1;
    still.animTime = 0; // no division by zero
    EXPECT_EQ(still.StageZeroTexture(-1, 1350), 0);
}

TEST_F(MaterialManagerTest, PhysicsMaterialsAreMadeInTheScene)
{
    WithScene();
    ASSERT_EQ(manager.LoadFile(path.c_str()), 0);
    const CMaterial* red = manager.Find("brickred");
    // 3 is the index read from the document; another value shows that the scene's own index has
    // replaced it.
    ASSERT_NE(red->physicsIndex, 3);
    NxMaterial* material = g_scene->getMaterialFromIndex(red->physicsIndex);
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->getRestitution(), 0.9f);
    EXPECT_FLOAT_EQ(material->getStaticFriction(), 0.5f);
    EXPECT_EQ(material->getFrictionCombineMode(), NX_CM_MIN);
}

TEST_F(MaterialManagerTest, ModelMaterialsGetAPhysicsMaterialInEveryNewScene)
{
    WithScene();
    D3DMATERIAL8 d3d{};
    d3d.Diffuse.r = 1;
    // Just a non-null pointer. No texture lies behind it, so it must not be used as one.
    auto* fakeTexture = reinterpret_cast<IDirect3DTexture8*>(&d3d);
    // Without a texture no material is made, even for a usable name.
    EXPECT_EQ(manager.CreateFromD3DMaterial("Skin.PNG", nullptr, d3d), nullptr);
    CMaterial* skin = manager.CreateFromD3DMaterial("Skin.PNG", fakeTexture, d3d);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->name, "skin.png");
    EXPECT_EQ(manager.Find("skin.png"), skin);
    EXPECT_EQ(manager.CreateFromD3DMaterial("skin.png", fakeTexture, d3d), skin);
    ASSERT_NE(g_scene->getMaterialFromIndex(skin->physicsIndex), nullptr);

    // A new scene: the file's materials are made again, and so is the model's.
    g_scene = sdk->createScene(NxSceneDesc{});
    // Loading is what fills a new scene. The skin pointer taken before it is used again
    // afterwards, so a load must leave existing materials at their addresses.
    ASSERT_EQ(manager.LoadFile(path.c_str()), 0);
    NxMaterial* again = g_scene->getMaterialFromIndex(skin->physicsIndex);
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->getRestitution(), 0.5f);
}

TEST_F(MaterialManagerTest, TheFilesMaterialsKeepTheirPhysicsMaterialInEveryNewScene)
{
    WithScene();
    ASSERT_EQ(manager.LoadFile(path.c_str()), 0);
    D3DMATERIAL8 d3d{};
    auto* fakeTexture = reinterpret_cast<IDirect3DTexture8*>(&d3d);
    CMaterial* skin = manager.CreateFromD3DMaterial("skin.png", fakeTexture, d3d);
    ASSERT_NE(skin, nullptr);
    const CMaterial* red = manager.Find("brickred");
    // WithScene made scene 1. Two further scenes are needed because the second reload starts from
    // indices which the first has already replaced.
    for (int scene = 2; scene <= 3; ++scene) {
        g_scene = sdk->createScene(NxSceneDesc{});
        ASSERT_EQ(manager.LoadFile(path.c_str()), 0);
        NxMaterial* redPhysics = g_scene->getMaterialFromIndex(red->physicsIndex);
        ASSERT_NE(redPhysics, nullptr) << "scene " << scene;
        EXPECT_FLOAT_EQ(redPhysics->getRestitution(), 0.9f) << "scene " << scene;
        EXPECT_EQ(redPhysics->getFrictionCombineMode(), NX_CM_MIN) << "scene " << scene;
        NxMaterial* skinPhysics = g_scene->getMaterialFromIndex(skin->physicsIndex);
        ASSERT_NE(skinPhysics, nullptr) << "scene " << scene;
        // A shared index would give both materials one restitution, but 0.9 and 0.5 are expected
        // side by side.
        EXPECT_NE(skin->physicsIndex, red->physicsIndex);
        EXPECT_FLOAT_EQ(skinPhysics->getRestitution(), 0.5f) << "scene " << scene;
    }
}

TEST_F(MaterialManagerTest, ReloadKeepsPlacesOfMissingTextures)
{
    ASSERT_EQ(manager.LoadFile(path.c_str()), 0);
    // Forget the names of the first load, so that red3.png can only come from the reload.
    g_loadedTextures.clear();
    EXPECT_EQ(manager.ReloadTextures(), 0);
    EXPECT_EQ(manager.Find("brickred")->textures.size(), 4u);
    EXPECT_TRUE(g_loadedTextures.count("red3.png"));
}

} // namespace
