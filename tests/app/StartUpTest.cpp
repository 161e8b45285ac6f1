// The game's own start-up, run in this process up to the main menu: every
// manager holds the device and every hook of the world points somewhere, so
// that what happens in the scene reaches the game objects.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GraphicsDevice.h"
#include "app/Globals.h"
#include "app/MainWindow.h"
#include "app/MouseInput.h"
#include "app/MouseRay.h"
#include "app/ScoreKey.h"
#include "app/Startup.h"
#include "console/CGameConsole.h"
#include "foundation/CXmlCache.h"
#include "foundation/VirtualKeyText.h"
#include "platform/physics/NxPhysics.h"
#include "platform/win32/WinIcon.h"
#include "platform/win32/WinMessageQueue.h"
#include "render/CDirect3D.h"
#include "render/kxTextureManagerDX.h"
#include "scores/CScoreLibrary.h"
#include "scores/CScoreTable.h"
#include "support/StartedGame.h"
#include "support/TestPaths.h"
#include "support/physics/ShapeActor.h"
#include "tracks/kxTrackEditor.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/fonts/kxTextEffectManager.h"
#include "ui/forms/kxFormDXManager.h"
#include "world/levels/CMaterialManager.h"
#include "world/levels/MaterialHooks.h"
#include "render/models/ModelMaterials.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/CGrObject.h"
#include "world/objects/ObjectHooks.h"
#include "world/physics/PhysicsHooks.h"
#include "world/physics/PhysicsScene.h"

namespace {

// A game object that keeps what the contact report tells it.
class ContactRecorder : public CGrObject {
public:
    ContactRecorder() : CGrObject(ObjectType::Ball) {}
    // Reports are kept in order of arrival, so contacts.front() is the first touch the object was
    // told of.
    void OnContact(NxActor* other, std::uint32_t events) override { contacts.push_back({other, events}); }

    struct Contact {
        NxActor* other;
        std::uint32_t events;
    };
    std::vector<Contact> contacts;
};

// Group 2 touches group 2 with a start-of-touch report in the game's table.
constexpr NxCollisionGroup kReportingGroup = 2;

class StartedGame : public qvxtest::StartedGame {
protected:
    // The sphere has a radius of 0.5, so two of them touch when their centres are one unit apart.
    // The group is given twice, once to the shape and once to the helper. The owner may be null:
    // the contact test joins actor and object afterwards through AttachActor.
    NxActor* Sphere(const NxVec3& at, bool dynamic, void* owner)
    {
        NxSphereShapeDesc shape;
        shape.radius = 0.5f;
        shape.group = kReportingGroup;
        return qvxphysics::CreateShapeActor(*g_NxScene, shape, at, dynamic, owner, kReportingGroup);
    }
};

TEST_F(StartedGame, EveryManagerHoldsTheDevice)
{
    IDirect3DDevice8* device = gfx::GetDevice();
    // This has to stop the test, because managers without a device would compare equal to a null
    // device and pass.
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(g_fontManager.GetDevice(), device);
    EXPECT_EQ(g_console.GetDevice(), device);
    EXPECT_EQ(g_formManager.Device(), device);
    EXPECT_EQ(g_trackEditor.GetDevice(), device);
    EXPECT_EQ(g_textEffectManager.GetDevice(), device);
    EXPECT_EQ(g_textureManagerDX.device, device);
    EXPECT_EQ(g_formManager.Textures(), &g_textureManagerDX);
}

TEST_F(StartedGame, EveryHookOfTheWorldIsSet)
{
    const PhysicsObjectHooks& p = g_physicsObjectHooks;
    // Each pointer is turned into a bool first, so that hooks of different function types can
    // share one loop.
    for (bool set : {p.fromUserData != nullptr, p.onContact != nullptr, p.objectType != nullptr,
                     p.objectFlags != nullptr, p.isBrick != nullptr, p.die != nullptr, p.remove != nullptr,
                     p.primaryActor != nullptr, p.ownedActors != nullptr, p.deleteObject != nullptr,
                     p.objectId != nullptr, p.setFrozen != nullptr, p.markOnTrack != nullptr,
                     p.setWorldMatrix != nullptr})
        EXPECT_TRUE(set);
    const PhysicsWorldHooks& w = g_physicsWorldHooks;
    EXPECT_TRUE(w.postTeleport && w.postReleaseJoint && w.postForceAtPosition && w.bricksLeft);
    EXPECT_TRUE(w.detachParticles);
    EXPECT_TRUE(w.drawObjects);
    EXPECT_TRUE(w.mouseRay);
    const ObjectHooks& o = g_objectHooks;
    EXPECT_TRUE(o.device && o.shakeCameraStrong && o.isMainPass);
    EXPECT_TRUE(o.playSound);
    EXPECT_TRUE(o.startAttachedParticles);
    EXPECT_TRUE(o.detachParticles);
    // The hook is called as well as tested for being set, since a set hook could still hand out
    // another device.
    EXPECT_EQ(o.device(), gfx::GetDevice());
    const ModelMaterialHooks& m = g_modelMaterialHooks;
    EXPECT_TRUE(m.find && m.createFromD3DMaterial && m.apply && m.reset && m.loadTexture);
    EXPECT_TRUE(g_materialHooks.currentScene && g_materialHooks.loadTexture);
    // The scene is compared by identity: materials have to be made in the same scene that the
    // physics step uses.
    EXPECT_EQ(g_materialHooks.currentScene(), g_NxScene);
}

TEST_F(StartedGame, TheWindowShowsTheGamesLargeIcon)
{
    const HICON icon = qvx::GetWindowIcon(g_mainWindow);
    ASSERT_NE(icon, nullptr);
    // The handles themselves are compared, so this relies on LoadIconA giving the same handle for
    // the same resource on a second call.
    EXPECT_EQ(icon, LoadIconA(nullptr, MAKEINTRESOURCEA(kLargeIconResource)));
    int width = 0, height = 0;
    // With no buffer and a length of 0 the call serves here only to learn the icon's size.
    EXPECT_TRUE(qvx::ReadIconPixels(icon, width, height, nullptr, 0));
    EXPECT_EQ(width, 32);
}

TEST_F(StartedGame, TypedCharactersComeFromTheWindowLayersTextInput)
{
    // Only the presence of a source is checked; no text is typed.
    EXPECT_NE(GetKeyTextSource(), nullptr);
}

TEST_F(StartedGame, MaterialsComeThroughTheGameCacheWithPhysicsMaterialsOfTheScene)
{
    // Loading the materials must have left something in the shared cache; how many documents it
    // holds is left open.
    EXPECT_GE(g_xmlCache.GetCount(), 1u);
    const CMaterial* ball = g_materialManager.Find("BallMaterial");
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(g_NxScene, nullptr);
    // The game's material keeps an index, not a pointer, and the index has a meaning only in the
    // scene where the physics material was made. Looking it up in g_NxScene shows that it belongs
    // there.
    NxMaterial* physics = g_NxScene->getMaterialFromIndex(ball->physicsIndex);
    ASSERT_NE(physics, nullptr);
    // Index 0 is the scene's default material in PhysX, so a ball with that index would have no
    // physics material of its own.
    EXPECT_NE(ball->physicsIndex, 0);
    // A restitution of 1 is a full bounce: the material itself takes no speed from the ball.
    EXPECT_FLOAT_EQ(physics->getRestitution(), 1.0f);
}

// Two spheres of radius 0.5 start with centres two units apart, so one unit of free space lies
// between them. The dynamic one has to close that gap in the game's own step, and each object must
// then be told of the other's actor.
TEST_F(StartedGame, AContactBetweenTwoObjectsReachesOnContact)
{
    ASSERT_NE(g_NxScene, nullptr);
    auto* ball = new ContactRecorder();
    auto* floor = new ContactRecorder();
    ASSERT_EQ(ball->AttachActor(Sphere(NxVec3(0, 2, 0), true, nullptr)), 0);
    ASSERT_EQ(floor->AttachActor(Sphere(NxVec3(0, 0, 0), false, nullptr)), 0);
    ASSERT_NE(ball->actor, nullptr);
    ASSERT_NE(floor->actor, nullptr);
    // The loop ends with the first report, or after 120 steps of 1/60 s, which is two simulated
    // seconds. The limit turns a missing report into a failed test instead of an endless one.
    for (int step = 0; step < 120 && ball->contacts.empty(); ++step)
        StepPhysics(1.0f / 60.0f);
    ASSERT_FALSE(ball->contacts.empty());
    EXPECT_EQ(ball->contacts.front().other, floor->actor);
    // The events are a bit mask and may carry more than the start of the touch, so one bit is
    // tested instead of the whole value.
    EXPECT_TRUE(ball->contacts.front().events & NX_NOTIFY_ON_START_TOUCH);
    // No further step is made for the floor: its report must have come by the time the ball's did.
    ASSERT_FALSE(floor->contacts.empty());
    EXPECT_EQ(floor->contacts.front().other, ball->actor);
}

TEST_F(StartedGame, ARemovedActorTakesItsPendingCommandsAlong)
{
    NxActor* actor = Sphere(NxVec3(5, 5, 0), true, nullptr);
    ASSERT_NE(actor, nullptr);
    // The command has to be really waiting, otherwise the loop below would have nothing to prove.
    ASSERT_NE(g_commandQueue.PostLinearVelocity(actor, NxVec3(1, 0, 0)), nullptr);
    // The actor is released straight through the scene and not by a queued command, so the queue
    // has to learn of it from the release itself.
    g_NxScene->releaseActor(*actor);
    // A command may stay in the list as long as its type is None; an emptied list passes too.
    for (const CGameCommand* command : g_commandQueue.Pending())
        EXPECT_EQ(command->type, GameCommandType::None) << "a command still names the released actor";
}

TEST_F(StartedGame, TheRayAtTheCentreOfTheViewGoesFromTheEyeToTheTarget)
{
    NxVec3 origin, direction;
    // Without a device there is no view to compute a ray from, and the answer is false.
    EXPECT_FALSE(MouseRayAt(nullptr, 0, 0, origin, direction));
    // Dividing by 2.0f keeps the half pixel of an odd size, so the point is the exact centre.
    const float x = g_direct3D->BackBufferWidth() / 2.0f, y = g_direct3D->BackBufferHeight() / 2.0f;
    ASSERT_TRUE(MouseRayAt(gfx::GetDevice(), x, y, origin, direction));
    // Start-up's camera: the eye at (0, 40, -50) looks at the origin.
    NxVec3 expected(0, -40, 50);
    // The vector from the eye to the origin has length sqrt(1600 + 2500), about 64.03, so the
    // expected direction is about (0, -0.625, 0.781).
    expected.normalize();
    EXPECT_NEAR(direction.x, expected.x, 1e-3);
    EXPECT_NEAR(direction.y, expected.y, 1e-3);
    EXPECT_NEAR(direction.z, expected.z, 1e-3);
    // The near plane is one unit in front of the eye.
    EXPECT_NEAR(origin.distance(NxVec3(0, 40, -50)), 1.0f, 1e-2);
}

// The high-score file in the per-user folder, written under the build's key
// before the game starts.
class StartedGameWithScores : public StartedGame {
protected:
    // The order matters: the key is set before the table is saved, and the file is in place before
    // the base SetUp starts the game, which reads it.
    void SetUp() override
    {
        const std::filesystem::path user = home.Path() / "Quorvexallin";
        std::filesystem::create_directories(user);
        ASSERT_EQ(CScoreLibrary::SetKey(kScoreCipherKey), S_OK);
        CScoreTable earlier;
        earlier.Add(4200);
        earlier.SetAttribute("name", "Ann");
        ASSERT_EQ(earlier.SaveFile((user / "qvxscores.hst").c_str()), S_OK);
        StartedGame::SetUp();
    }
};

TEST_F(StartedGameWithScores, TheScoreTableComesFromTheEncipheredFileAndGoesBackToIt)
{
    EXPECT_EQ(g_scoresPath, (home.Path() / "Quorvexallin" / "qvxscores.hst").string());
    // First gives the score of the first record, and GetAttribute then reads from that same
    // record.
    ASSERT_EQ(g_scoreTable.First(), 4200);
    EXPECT_STREQ(g_scoreTable.GetAttribute("name"), "Ann");

    // A destroyed brick's score reaches the counter through the world's hook.
    CScoreLibrary::SetLivesAndScore(3, 0);
    ASSERT_TRUE(g_objectHooks.addScore);
    // The counter was set to 0 just before, so the 150 read back can come only from this call.
    g_objectHooks.addScore(150);
    EXPECT_EQ(CScoreLibrary::GetScore(), 150);

    g_scoreTable.Add(CScoreLibrary::GetScore());
    // Add has made the new record the current one, so the name goes to the 150 and leaves Ann's
    // record as it was.
    g_scoreTable.SetAttribute("name", "Ben");
    ASSERT_EQ(g_scoreTable.SaveFile(g_scoresPath.c_str()), S_OK);
    // A fresh table is used so that the result comes from the file and not from what g_scoreTable
    // still holds in memory.
    CScoreTable reread;
    ASSERT_EQ(reread.LoadFile(g_scoresPath.c_str()), S_OK);
    EXPECT_EQ(reread.ToXml(), "<ScoreTable><Rec score=\"4200\" name=\"Ann\" /><Rec score=\"150\" name=\"Ben\" />"
                              "</ScoreTable>");
}

} // namespace
