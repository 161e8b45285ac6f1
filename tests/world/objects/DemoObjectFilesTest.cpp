// Every object file of the demo data loads into the game's scene, headless and
// on a device: the paths the game names (spelled as the game spells them) and
// every file in the folder; each object has its material and its model, and
// draws on the device.
#include "world/objects/ObjectFileReader.h"

#include "GameSceneFixture.h"
#include "render/CDynamicBuffers.h"
#include "render/models/CSkinMeshManager.h"
#include "render/models/ModelMaterials.h"
#include "support/device/DeviceExpect.h"
#include "world/levels/MaterialConnection.h"
#include "world/levels/MaterialHooks.h"
#include "world/objects/CGrObject.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"
#include "world/objects/SceneObjects.h"

#include <algorithm>

namespace {

// The object files the game loads by name.
const char* kGamePaths[] = {
    "Data/Objects/Balls/ball.xml",
    "Data/Objects/Bats/bat.xml",
    "Data/Objects/Bats/wall.xml",
    "Data/Objects/Bats/Pregrada.xml",
    "Data/Objects/Bats/pinball.xml",
    "Data/Objects/Bullets/bullets.xml",
    "Data/Objects/Bullets/kernel.xml",
    "Data/Objects/Bullets/rocket.xml",
    "Data/Objects/Bullets/lazer.xml",
    "Data/Objects/Bullets/samonavodka.xml",
    "Data/Objects/Bullets/dinamitnik-dinamit.xml",
    "Data/Objects/Bullets/lazernik_lazer.xml",
    "Data/Objects/Interactive/lazernik.xml",
    "Data/Objects/Interactive/dinamitnik.xml",
    "Data/Objects/Interactive/kosmolet.xml",
    "Data/Objects/Interactive/ufo.xml",
    "Data/Objects/Interactive/ula.xml",
    "Data/Objects/Interactive/granata.xml",
    "Data/Objects/Interactive/meteor.xml",
    "Data/Objects/Interactive/kometa.xml",
    "Data/Objects/Interactive/thunderbolt.xml",
    "Data/Objects/Interactive/Yadro.xml",
    "Data/Objects/Interactive/fire-rocket.xml",
    "Data/Objects/Interactive/robot.xml",
    "Data/Objects/Prizes/almaz.xml",
    "Data/Objects/Prizes/endlevel.xml",
};

std::filesystem::path DataRoot() { return qvxtest::DataDir().parent_path().parent_path() / "data"; }

// Every object file under the data's objects folder, as a path from the data root.
std::vector<std::string> AllObjectFiles()
{
    std::vector<std::string> out;
    const std::filesystem::path root = DataRoot();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "data" / "objects"))
        if (entry.is_regular_file() && entry.path().extension() == ".xml")
            out.push_back(std::filesystem::relative(entry.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

class DemoObjectFilesTest : public GameSceneTest {
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        std::filesystem::current_path(DataRoot());
        ASSERT_EQ(LoadGameMaterials(), S_OK);
    }
    void TearDown() override
    {
        GameSceneTest::TearDown();
        g_skinMeshManager.Clear();
        g_modelMaterialHooks = ModelMaterialHooks{};
        g_materialHooks = MaterialHooks{};
        g_objectHooks = ObjectHooks{};
    }

    // Loads the file at the origin and checks each object it made.
    std::vector<CGrObject*> LoadWhole(const std::string& path)
    {
        SCOPED_TRACE(path);
        logLines().clear();
        std::vector<NxActor*> list;
        EXPECT_TRUE(LoadObjectFile(path.c_str(), NxVec3{0, 0, 0}, NxMat33(), list));
        EXPECT_FALSE(list.empty());
        for (const std::string& line : logLines())
            ADD_FAILURE() << line;
        std::vector<CGrObject*> objects;
        for (NxActor* actor : list) {
            CGrObject* object = CGrObject::FromUserData(actor->userData);
            EXPECT_NE(object, nullptr);
            // An object of several actors (a cloth) is drawn once.
            if (std::find(objects.begin(), objects.end(), object) != objects.end())
                continue;
            if (!object)
                continue;
            EXPECT_NE(object->material, nullptr);
            // The scene light and the shadow caster are places without a model.
            const bool place = object->type == static_cast<std::int32_t>(ObjectType::Light) ||
                               object->type == static_cast<std::int32_t>(ObjectType::ShadowCaster);
            EXPECT_EQ(object->mesh == nullptr, place);
            objects.push_back(object);
        }
        return objects;
    }
};

TEST_F(DemoObjectFilesTest, TheGamesPathsLoadHeadless)
{
    for (const char* path : kGamePaths)
        LoadWhole(path);
    for (const char* prize : {"incbat", "tripple", "life", "wall", "robot", "yla", "zamutnenie", "random"})
        LoadWhole(std::string("Data/Objects/Prizes/") + prize + ".xml");
    // All of them at once in one scene step without harm.
    for (int i = 0; i < 10; ++i)
        StepPhysics(0.017f);
}

TEST_F(DemoObjectFilesTest, EveryFileInTheFolderLoadsHeadless)
{
    const std::vector<std::string> files = AllObjectFiles();
    // The prize table's 37, the diamond and the end-level prize among them.
    EXPECT_GE(files.size(), 39u + 24u);
    for (const std::string& path : files) {
        LoadWhole(path);
        ClearScene();
    }
}

IDirect3DDevice8* g_device = nullptr;

TEST_F(DemoObjectFilesTest, EveryFileLoadsAndDrawsOnADevice)
{
    IDirect3D8* d3d = nullptr;
    ASSERT_EQ(qvxdevice::CreateDevice(qvxdevice::WindowedParams(64, 64), d3d, g_device), D3D_OK);
    g_objectHooks.device = [] { return g_device; };
    // The cloth streams its surface through the game's shared buffers.
    ASSERT_EQ(CreateSharedBuffers(g_device), S_OK);
    g_skinMeshManager.Clear();
    g_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    for (const std::string& path : AllObjectFiles()) {
        SCOPED_TRACE(path);
        for (CGrObject* object : LoadWhole(path)) {
            NxVec3 centre;
            NxBounds3 bounds;
            GetActorPositionAndBounds(&centre, &bounds, object->actor);
            centre = (bounds.min + bounds.max) * 0.5f;
            const float reach = std::max(3.0f, 2.5f * (bounds.max - bounds.min).magnitude());
            const D3DXVECTOR3 eye(centre.x, centre.y + 0.5f * reach, centre.z - reach), at(centre.x, centre.y, centre.z),
                up(0, 1, 0);
            D3DXMATRIX view, projection;
            D3DXMatrixLookAtLH(&view, &eye, &at, &up);
            // Far enough for the sky backdrop, which lies far around its small actor.
            D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 1.0f, 0.1f, std::max(10 * reach, 1000.0f));
            g_device->SetTransform(D3DTS_VIEW, &view);
            g_device->SetTransform(D3DTS_PROJECTION, &projection);
            g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            // The board draws through the frame's board passes; the scene
            // light and the shadow caster set device state and draw nothing.
            const bool invisible = object->type == static_cast<std::int32_t>(ObjectType::Light) ||
                                   object->type == static_cast<std::int32_t>(ObjectType::ShadowCaster);
            if (object == g_board) {
                g_board->DrawBorder(17, 1.7f);
                g_board->DrawStencilFrame(17, 1.7f);
            } else {
                object->Render(17, 0.17f);
            }
            const d3d8test::Image image = qvxdevice::ReadImage(g_device);
            int lit = 0;
            for (unsigned y = 0; y < image.height; ++y)
                for (unsigned x = 0; x < image.width; ++x)
                    lit += qvxdevice::At(image, x, y) != qvxdevice::Rgb{0, 0, 0};
            if (invisible)
                EXPECT_EQ(lit, 0) << "a scene light or shadow caster drew";
            else
                EXPECT_GT(lit, 4) << "nothing drawn";
        }
        ClearScene();
    }
    g_objectHooks = ObjectHooks{};
    g_skinMeshManager.Clear();
    ReleaseSharedBuffers();
    SafeRelease(g_device);
    SafeRelease(d3d);
}

} // namespace
