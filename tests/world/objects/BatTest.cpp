// The bat: the mouse, its clamp, its states, its weapons and their shots.
#include "PlayFixture.h"

#include "world/objects/BarHooks.h"
#include "tracks/kxTrackManager.h"
#include "world/physics/PhysicsHooks.h"
#include "world/physics/TrackRiders.h"

#include <map>

namespace {

// A bar that records its items.
struct FakeBar {
    // Both maps are keyed by the item's id and are filled and erased together, so their sizes
    // agree.
    std::map<BarItemId, std::string> texts;
    std::map<BarItemId, std::string> icons;
    // Incremented before use: the first id is 1, and 0 stays free to mean that the bat has no
    // item.
    BarItemId next = 0;
};
// The hooks are lambdas without captures, so they find the current test's bar through this
// pointer.
FakeBar* g_fakeBar = nullptr;

// Routes the bar hooks to the given bar. The caller owns it and must keep it alive as long as the
// hooks may run.
void InstallFakeBar(FakeBar& bar)
{
    g_fakeBar = &bar;
    g_barHooks.add = [](const char* icon, const char* text, std::uint32_t, const char*) {
        BarItemId id = ++g_fakeBar->next;
        g_fakeBar->icons[id] = icon;
        g_fakeBar->texts[id] = text;
        return id;
    };
    g_barHooks.remove = [](BarItemId id) {
        g_fakeBar->texts.erase(id);
        g_fakeBar->icons.erase(id);
    };
    g_barHooks.has = [](BarItemId id) { return g_fakeBar->texts.count(id) != 0; };
    g_barHooks.setText = [](BarItemId id, const char* text) { g_fakeBar->texts[id] = text; };
}

std::vector<CGrObject*> g_killed;

} // namespace

class BatTest : public PlayTest {
protected:
    void TearDown() override
    {
        // The hooks go before the base class clears up: the FakeBar they point to was a local of
        // the test body and no longer exists.
        g_barHooks = BarHooks{};
        PlayTest::TearDown();
    }
};

TEST_F(BatTest, MouseMovesClampAtTheWalls)
{
    CBat* bat = BatInPlay();
    ASSERT_NE(bat, nullptr);
    // The limits fit 20 - 3.1 x scale: 16.9 at scale 1 and 15.66 at 1.4, so a wider bat stops
    // earlier. In the last row the limit is 17.52, and 5 + 2 = 7 passes unclamped.
    const struct {
        float scale, x, dx, result;
    } rows[] = {{1.0f, 16.9f, 1, 16.9f}, {1.4f, 0, 30, 15.66f}, {1.0f, 0, -30, -16.9f}, {0.8f, 5, 2, 7}};
    for (const auto& r : rows) {
        bat->scale = r.scale;
        bat->SetPosition(r.x, 0, -20.5f);
        bat->MoveByMouse(r.dx);
        EXPECT_NEAR(bat->GetPosition().x, r.result, 1e-4f) << "scale " << r.scale << " x " << r.x;
    }
    for (int i = 0; i < 5; ++i)
        bat->MoveByMouse(30);
    EXPECT_EQ(bat->leanAccumulator, 4800) << "the lean saturates";
    // The state is written directly, without SetState, so that only the mouse's own check of it is
    // exercised.
    bat->state = 2;
    bat->SetPosition(0, 0, -20.5f);
    bat->MoveByMouse(5);
    EXPECT_EQ(bat->GetPosition().x, 0.0f) << "a bat at rest ignores the mouse";
}

TEST_F(BatTest, WidthStaysWithinItsScale)
{
    CBat* bat = BatInPlay();
    // The comma keeps both calls in the loop body. The requests add up to +1.0 here and to -1.5
    // below, and the result must be the limit itself, not the sum.
    for (int i = 0; i < 5; ++i)
        bat->SetWidthDelta(0.2f), Steps(30);
    EXPECT_FLOAT_EQ(bat->scale, CBat::kMaxScale);
    for (int i = 0; i < 5; ++i)
        bat->SetWidthDelta(-0.3f), Steps(30);
    EXPECT_FLOAT_EQ(bat->scale, CBat::kMinScale);
}

TEST_F(BatTest, EveryWeaponSetsItsAmmoIntervalShotAndItem)
{
    FakeBar bar;
    InstallFakeBar(bar);
    CBat* bat = BatInPlay();
    const struct {
        std::int32_t bit, ammo;
        std::uint32_t interval;
        const char* file;
        const char* icon;
    } rows[] = {
        {1, 12, 250, "Data/Objects/Bullets/bullets.xml", "icons/gun.png"},
        {2, 6, 500, "Data/Objects/Bullets/kernel.xml", "icons/cannon.png"},
        {4, 7, 500, "Data/Objects/Bullets/rocket.xml", "icons/bazuka.png"},
        {8, 5, 500, "Data/Objects/Bullets/lazer.xml", "icons/lazer.png"},
        {16, 5, 500, "Data/Objects/Bullets/samonavodka.xml", "icons/Samonavodka.png"},
    };
    // The same bat goes through all the weapons without firing, so each pass also checks that the
    // previous weapon's item is replaced.
    for (const auto& r : rows) {
        bat->SetWeapon(r.bit);
        EXPECT_EQ(bat->ammo, r.ammo);
        EXPECT_EQ(bat->shotInterval, r.interval);
        EXPECT_EQ(bat->bulletFile, r.file);
        ASSERT_EQ(bar.icons.size(), 1u) << "the old weapon's item went";
        // If the id were wrong, operator[] would insert an empty string and the comparison would
        // fail.
        EXPECT_EQ(bar.icons[bat->weaponBarItem], r.icon);
        EXPECT_EQ(bar.texts[bat->weaponBarItem], std::to_string(r.ammo));
    }
}

TEST_F(BatTest, ShotsRespectTheIntervalAndTheLastShotPutsTheWeaponAway)
{
    FakeBar bar;
    InstallFakeBar(bar);
    CBat* bat = BatInPlay();
    bat->SetWeapon(kWeaponGun);
    // 70 steps of 17 ms, 1.19 s, in which the weapon's animation reaches its second key time and
    // stays there.
    Steps(70); // armed
    EXPECT_EQ(bat->weaponAnimTime, bat->weaponKeyTimes[1]);
    bat->Fire();
    EXPECT_EQ(bat->ammo, 11);
    EXPECT_EQ(bar.texts[bat->weaponBarItem], "11");
    Steps(6); // 102 ms: within the gun's 250
    bat->Fire();
    EXPECT_EQ(bat->ammo, 11);
    // With the 6 steps before, 15 x 17 = 255 ms since the first shot, just over 250. The refused
    // click in between must not start the interval anew.
    Steps(9);
    bat->Fire();
    EXPECT_EQ(bat->ammo, 10);
    bat->ammo = 1;
    // 340 ms, so the interval is over and the last round can leave. That shot also removes the bar
    // item and sets its id back to 0.
    Steps(20);
    bat->Fire();
    EXPECT_EQ(bat->ammo, 0);
    EXPECT_EQ(bat->weaponBarItem, 0u);
    EXPECT_TRUE(bar.texts.empty());
    // Firing, then put away, then gone.
    Steps(300);
    EXPECT_EQ(bat->weaponAnimTime, 0u);
    bat->Fire();
    EXPECT_EQ(bat->ammo, 0) << "no shot without ammo";
}

TEST_F(BatTest, AClickDuringTheEntryRideEndsItAtRest)
{
    std::vector<NxActor*> list;
    NxMat33 identity;
    identity.id();
    LoadObjectFile("Data/Objects/Bats/bat.xml", NxVec3{5, 0, -30}, identity, list);
    // Loading the object is what sets g_bat; the list of actors is not used here.
    ASSERT_NE(g_bat, nullptr);
    g_bat->SetFrozen(true);
    // During the entry ride the click does not shoot: it ends the ride, putting the bat at x = 0,
    // z = -20.5 in state 2 instead of (5, -30).
    g_bat->Fire();
    Step();
    EXPECT_EQ(g_bat->state, 2);
    const NxVec3 p = g_bat->GetPosition();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.z, -20.5f, 1e-4f);
}

TEST_F(BatTest, ADestroyedBatIsRemovedByItsUpdateEvenUndrawn)
{
    CBat* bat = BatInPlay();
    bat->SetState(4);
    // The shape changes its group at once, in SetState, before any update has run.
    EXPECT_EQ(bat->actor->getShapes()[0]->getGroup(), kDyingGroup);
    // The condition reads g_bat, not the local pointer, which dangles once the bat is removed. The
    // step is written out by hand because Render must be left out, and the queue is processed
    // because the removal goes through it.
    for (int i = 0; i < 100 && g_bat; ++i) {
        StepPhysics(0.017f);
        ForEachObject([](CGrObject& o) { o.Update(kStepMs, 1.7f); }); // no Render at all
        g_commandQueue.Process();
    }
    EXPECT_EQ(g_bat, nullptr);
}

TEST_F(BatTest, EveryWeaponsShotReachesAndBreaksABrick)
{
    for (std::int32_t bit : {kWeaponGun, kWeaponCannon, kWeaponBazooka, kWeaponLaser, kWeaponHomingRocket}) {
        SCOPED_TRACE(bit);
        Board();
        CBat* bat = BatInPlay();
        CBrick* brick = Brick(NxVec3{0, 1, 4}, NxVec3{2, 1, 1});
        ASSERT_NE(brick, nullptr);
        // The serial number outlives the brick, so Alive can be asked after the object and its
        // actor are gone.
        const NxU32 brickActor = brick->actor->getSerial();
        const int bricksBefore = g_brickCount;
        bat->SetWeapon(bit);
        Steps(70);
        bat->Fire();
        int steps = 0;
        // At most 300 steps, 5.1 s, so a shot that misses ends in a failure and not in an endless
        // loop.
        while (Alive(brickActor) && steps < 300) {
            Step();
            ++steps;
        }
        EXPECT_FALSE(Alive(brickActor)) << "the brick is broken and gone";
        EXPECT_EQ(g_brickCount, bricksBefore - 1);
        // The next weapon starts with an empty scene, and commands left over for removed actors
        // must not run in it.
        ClearScene();
        g_commandQueue.Reset();
    }
}

namespace {
// Lets the hooks without captures reach the track manager that lives in the test body.
kxTrackManager* g_testTracks = nullptr;
}

TEST_F(BatTest, AHomingRocketRidesItsFlightTrackToTheBrickAndTakesTheTrackAlong)
{
    kxTrackManager tracks;
    tracks.SetFolderBase(folder.Path().string());
    tracks.SetObjectCallback(&OnTrackObjectMoved, 0);
    tracks.SetRunning(true);
    g_testTracks = &tracks;
    g_objectHooks.trackManager = [] { return g_testTracks; };
    g_physicsWorldHooks.detachFromTracks = [](NxActor* a) { g_testTracks->DetachObject(a); };

    Board();
    CBat* bat = BatInPlay();
    CBrick* brick = Brick(NxVec3{3, 1, 4}, NxVec3{2, 1, 1});
    bat->SetWeapon(kWeaponHomingRocket);
    Steps(70);
    bat->Fire();
    ASSERT_EQ(tracks.GetTrackCount(), 1u);
    kxTrack* flight = tracks.GetTrack("t-1", false);
    ASSERT_NE(flight, nullptr);
    ASSERT_EQ(flight->points.size(), 4u);
    // The flight first goes out to z = 30, well past the brick at z = 4, and comes back to end at
    // the brick's centre of mass.
    EXPECT_NEAR(flight->points[1].position.z, 30.0f, 1e-4f);
    // A copy, because the position is still compared after the brick may have been destroyed.
    const NxVec3 brickAt = brick->GetCMassPosition();
    EXPECT_NEAR(flight->points[3].position.x, brickAt.x, 1e-4f);
    EXPECT_NEAR(flight->points[3].position.z, brickAt.z, 1e-4f);

    g_killed.clear();
    // Static, so that the lambda below can call it without a capture.
    static void (*realKill)(CGrObject*) = nullptr;
    realKill = g_physicsObjectHooks.killNow;
    // Records the object and then passes it on; without the call to realKill the brick would not
    // be broken.
    g_physicsObjectHooks.killNow = [](CGrObject* o) {
        g_killed.push_back(o);
        realKill(o);
    };
    bool reached = false;
    const NxU32 brickActor = brick->actor->getSerial();
    // Goes on until both the track and the brick are gone, for at most 600 steps or 10.2 s.
    for (int i = 0; i < 600 && (tracks.GetTrackCount() != 0 || Alive(brickActor)); ++i) {
        Step();
        // This manager is a local of the test, so it is advanced by hand, by the same time as the
        // step.
        tracks.Update(kStepMs);
        // The brick may be gone by now; its pointer is only compared as an address. A direct kill
        // or a blast within 1 unit of its centre both count as reaching it.
        reached = reached || std::find(g_killed.begin(), g_killed.end(), brick) != g_killed.end();
        // The ride ends on the brick, where the rocket goes off.
        for (const CGameCommand* c : g_commandQueue.Pending())
            if (c->Type() == GameCommandType::Blast && (c->vector - brickAt).magnitude() < 1.0f)
                reached = true;
    }
    EXPECT_TRUE(reached);
    EXPECT_FALSE(Alive(brickActor)) << "the rocket's blast broke the brick";
    EXPECT_EQ(tracks.GetTrackCount(), 0u) << "the flight track went with the rocket";
    // The original hook comes back before ClearScene, so that clearing adds nothing to g_killed.
    // g_testTracks is set to null only after it, while the detach hook can still need the manager.
    g_physicsObjectHooks.killNow = realKill;
    ClearScene();
    g_testTracks = nullptr;
}

namespace {
std::vector<std::string> g_started;
std::vector<NxVec3> g_endPoints;
// Counted by the strong camera shake hook; the comet may add to it only once.
int g_strongShakes = 0;

// Blasts pending in the queue, as (radius, strength).
std::vector<std::pair<float, float>> PendingBlasts()
{
    std::vector<std::pair<float, float>> out;
    for (const CGameCommand* c : g_commandQueue.Pending())
        if (c->Type() == GameCommandType::Blast)
            out.emplace_back(c->value1, c->value2);
    return out;
}
} // namespace

TEST_F(BatTest, TheLaserBeamReachesTheFarWallOrFortyAhead)
{
    g_started.clear();
    g_endPoints.clear();
    g_objectHooks.startParticles = [](const char* name, const float*) -> kxParticleInstanceDX* {
        g_started.emplace_back(name);
        return reinterpret_cast<kxParticleInstanceDX*>(&g_started); // a handle the test only compares
    };
    g_objectHooks.setParticleEndPoint = [](kxParticleInstanceDX*, const float* at) {
        g_endPoints.push_back(NxVec3{at[0], at[1], at[2]});
    };
    CBat* bat = BatInPlay();
    bat->SetWeapon(kWeaponLaser);
    Steps(70);
    bat->Fire();
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0], "laser");
    ASSERT_EQ(g_endPoints.size(), 1u);
    // The beam starts 4 ahead of the bat and runs 40 on: from z = -20.5 it ends at 23.5.
    EXPECT_NEAR(g_endPoints[0].z, bat->GetPosition().z + 4 + 40, 1e-3f) << "nothing in the way";

    Board(); // its far wall's near face stands at z = 15.5
    // 680 ms, longer than the laser's interval of 500, so the second click counts.
    Steps(40);
    bat->Fire();
    ASSERT_EQ(g_endPoints.size(), 2u);
    EXPECT_NEAR(g_endPoints[1].z, 15.5f, 1e-3f);

    // Without ammo a click draws no beam.
    bat->ammo = 0;
    // The interval is over here too, which leaves the missing ammo as the only reason for no beam.
    Steps(40);
    bat->Fire();
    EXPECT_EQ(g_started.size(), 2u);
}

TEST_F(BatTest, ACometGoesOffOnceBelowTheBoard)
{
    g_strongShakes = 0;
    g_objectHooks.shakeCameraStrong = [] { ++g_strongShakes; };
    std::vector<NxActor*> list;
    NxMat33 identity;
    identity.id();
    ASSERT_TRUE(LoadObjectFile("Data/Objects/Interactive/kometa.xml", NxVec3{0, 3, 0}, identity, list));
    ASSERT_EQ(list.size(), 1u);
    const NxU32 comet = list.front()->getSerial();
    auto* object = static_cast<CKometa*>(CGrObject::FromUserData(list.front()->userData));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->HasFlag(GOF_HAS_LIGHT));
    int steps = 0;
    while (PendingBlasts().empty() && steps++ < 60) {
        // Stepped by hand without processing the queue, so that the blast stays pending and can be
        // counted.
        StepPhysics(0.017f);
        object->Update(kStepMs, 1.7f);
    }
    ASSERT_EQ(PendingBlasts().size(), 1u);
    EXPECT_EQ(PendingBlasts()[0], std::make_pair(25.0f, 7.0f));
    // Below the board on the next update too, and touching the board: still one blast.
    object->Update(kStepMs, 1.7f);
    object->Explode();
    EXPECT_EQ(PendingBlasts().size(), 1u);
    EXPECT_EQ(g_strongShakes, 1);
    g_commandQueue.Process(); // the removal was posted in this step's row
    g_commandQueue.Process();
    EXPECT_FALSE(Alive(comet));
}

TEST_F(BatTest, AShotWithoutAMaterialStillHitsAndGoes)
{
    Board();
    std::vector<CGrObject*> made =
        Make(R"(<Object type="bullet"><Shapes><sphere radius="0.2"/></Shapes>
                  <Extra bulletType="4" disableGravity="1" velocity="0 0 30"/></Object>)",
             NxVec3{0, 1, 0});
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(made.front()->material, nullptr);
    const NxU32 shot = made.front()->actor->getSerial();
    // At 30 units a second the far wall at z = 15.5 is about half a second away; 120 steps allow 2
    // s.
    for (int i = 0; i < 120 && Alive(shot); ++i) {
        Step();
    }
    EXPECT_FALSE(Alive(shot)) << "the kernel went off at the far wall";
}

TEST_F(BatTest, AHomingRocketWithoutATargetOrHeadingDoesNotGoAstray)
{
    std::vector<CGrObject*> made = Make(
        R"(<Object type="bullet"><Shapes><sphere radius="0.2"/></Shapes><Extra bulletType="5" disableGravity="1"/></Object>)",
        NxVec3{0, 1, 0});
    auto* rocket = static_cast<CBullet*>(made.front());
    CBrick* brick = Brick(NxVec3{5, 1, 5});
    // No bat fired this rocket, so the target is set by hand.
    rocket->target = brick;
    rocket->Update(kStepMs, 1.7f); // at rest: it turns straight to the brick
    const NxVec3 v = rocket->actor->getLinearVelocity();
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
    // The start velocity is zero and gives no direction to steer from. The heading has to come
    // from the brick at equal x and z distance, which makes both components positive.
    EXPECT_NEAR(v.magnitude(), 10.0f, 1e-3f);
    EXPECT_GT(v.x, 0);
    EXPECT_GT(v.z, 0);
}
