/*
 * Runs the bat from its entry ride through play to its destruction, with its prize modes, weapons,
 * width and drawing. SetState performs what each stage needs at its start, such as loading a held
 * ball or breaking the model into pieces. Render advances clock and poses the model's frames
 * before DrawBat draws them, while Update ends the modes whose time on that clock has passed.
 * Rubber, magnet and weapon each have a bar item, so code that starts or ends one must also add or
 * remove its item and keep the stored id in step.
 */
#include "world/objects/CBat.h"

#include "platform/physics/NxActor.h"
#include "platform/physics/NxScene.h"
#include "platform/runtime/Random.h"
#include "platform/d3d8/D3D8.h"
#include "render/models/CAnimationNode.h"
#include "render/models/CFrameNode.h"
#include "render/models/CSkinMesh.h"
#include "world/objects/CBall.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneBalls.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Ids of the bar items for the two timed prizes, 0 when there is none. Being globals they outlive
// a bat, so a new bat can still remove an item that an earlier one left on the bar.
BarItemId g_rubberBarItem = 0;
BarItemId g_magnetBarItem = 0;
// Phases of the idle bob and sway, in radians. DrawBatFrames advances them when it draws the bat
// but not its shadow, so the shadow does not speed up the motion.
float g_batBobPhase = 0;
float g_batSwayPhase = 0;

namespace {

// SetWeapon finds a row by its bit and copies ammo, the shots given, and interval, the least gap
// between shots in bat-clock ms.
struct WeaponRow {
    std::int32_t bit;
    std::int32_t ammo;
    std::uint32_t interval;
    const char* shotFile;
    const char* text;
    const char* icon;
};

constexpr WeaponRow kWeapons[] = {
    {kWeaponGun, 12, 250, "Data/Objects/Bullets/bullets.xml", "Gun", "icons/gun.png"},
    {kWeaponCannon, 6, 500, "Data/Objects/Bullets/kernel.xml", "Cannon", "icons/cannon.png"},
    {kWeaponBazooka, 7, 500, "Data/Objects/Bullets/rocket.xml", "Bazuka", "icons/bazuka.png"},
    {kWeaponLaser, 5, 500, "Data/Objects/Bullets/lazer.xml", "Lazer", "icons/lazer.png"},
    {kWeaponHomingRocket, 5, 500, "Data/Objects/Bullets/samonavodka.xml", "Rocket", "icons/Samonavodka.png"},
};

// Where a bat comes to rest after its entry ride, and where its new ball waits.
const NxVec3 kRestPoint{0, 0, -20.5f};
// The y is the height of a ball's centre at scale 1, 0.6 + 0.05 = 0.65, so the ball sits on the
// board. From the rest point it starts at (-0.5, 0.65, -18).
const NxVec3 kNewBallOffset{-0.5f, 0.65f, 2.5f};
constexpr const char* kBallFile = "Data/Objects/Balls/ball.xml";
// The laser beam starts this far in front of the bat, and reaches this far without a hit.
constexpr float kBeamStartAhead = 4.0f;
constexpr float kBeamReach = 40.0f;
// The board walls and metal bricks stop the beam (groups 7 and 12).
constexpr NxU32 kBeamGroups = (1u << PG_BOARD) | (1u << PG_METALL);
// Width change per millisecond while growing or shrinking.
constexpr float kScaleRate = 0.001f;
// The hit animation runs this long (bat-clock ms, at 4 x model time).
constexpr std::uint32_t kHitAnimationEnd = 2400;
// "Corpus" with a Cyrillic capital Es for its first letter, as some models spell it.
constexpr const char* kCyrillicCorpus = "\xD0\xA1orpus";
// Outside the main pass the bat is cut at the board's surface: the plane
// through these points, its normal turned up, is this clip plane.
constexpr DWORD kBatClipPlane = 2;

void ShowAmmo(BarItemId item, std::int32_t ammo)
{
    // Room for any 32-bit number: the longest, -2147483648, takes 11 characters and the end mark.
    char text[16];
    std::snprintf(text, sizeof text, "%d", ammo);
    SetBarItemText(item, text);
}

IDirect3DDevice8* Device()
{
    return g_objectHooks.device ? g_objectHooks.device() : nullptr;
}

// Without the hook every pass counts as the main one, so the bat is then drawn unclipped and its
// pieces still fly.
bool MainPass()
{
    return !g_objectHooks.isMainPass || g_objectHooks.isMainPass();
}

// n must not be 0. Each call uses up one number of qvx_rand, so adding, dropping or reordering
// calls changes what later draws get.
int Draw(int n)
{
    return qvx_rand() % n;
}

} // namespace

void EndRubberOfAllBalls()
{
    g_selectedActors.clear();
    ForEachBall([](CBall& ball) { ball.SetRubber(false); });
}

// Hold(false) sends a ball off with a bounce, so balls without GOF_MAGNET are passed over;
// otherwise those already in play would be turned too.
void ReleaseHeldBalls()
{
    g_selectedActors.clear();
    ForEachBall([](CBall& ball) {
        if (ball.HasFlag(GOF_MAGNET))
            ball.Hold(false);
    });
}

CBat::CBat() : CGrObject(ObjectType::Bat) {}

// Only the current bat clears g_bat; an older one destroyed later must not wipe out the pointer to
// its successor.
CBat::~CBat()
{
    if (g_bat == this)
        g_bat = nullptr;
}

// The result is the same pointer as g_bat. The next call destroys that bat, so a caller should not
// keep the pointer beyond it.
CBat* CBat::Create()
{
    DestroyObject(g_bat);
    g_bat = new CBat;
    return g_bat;
}

// A rubber bat hands its mode to a ball only when they touch, so SetRubber(true) alone changes no
// ball. The type is checked before the cast because other objects can touch the bat as well.
void CBat::OnContact(NxActor* other, std::uint32_t)
{
    CGrObject* object = CGrObject::FromUserData(other ? other->userData : nullptr);
    if ((flags & GOF_RUBBER) && object && object->type == static_cast<std::int32_t>(ObjectType::Ball))
        static_cast<CBall*>(object)->SetRubber(true);
}

void CBat::OnTrackEnd()
{
    CGrObject::OnTrackEnd();
    SetState(2);
}

// The flag is raised after the base call and whatever the value of on, so the bat stays kinematic
// even when unfrozen: it goes where its position is set and forces do not push it.
void CBat::SetFrozen(bool on)
{
    CGrObject::SetFrozen(on);
    if (actor)
        actor->raiseBodyFlag(NX_BF_KINEMATIC);
}

void CBat::MoveByMouse(float dx)
{
    if (state != 3 || !actor)
        return;
    NxVec3 p = GetPosition();
    p.x += dx;
    // Each unit of dx adds 100 to the lean, so a move of 0.5 adds 50. Render takes off 4 per ms,
    // which brings even the full 4800 back to 0 in 1200 ms.
    leanAccumulator = std::clamp(static_cast<std::int32_t>(dx * 100.0f + static_cast<float>(leanAccumulator)),
                                 -kLeanLimit, kLeanLimit);
    // The half width follows the current scale, so a wider bat stops sooner: x stays within 16.9
    // either way at scale 1 and within 15.66 at scale 1.4.
    const float half = kHalfWidth * scale;
    p.x = std::clamp(p.x, -kWallX + half, kWallX - half);
    actor->setGlobalPosition(p);
}

// One press does several things: before play it ends the entry ride, in play it starts the firing
// animation of a ready weapon, and in both cases it lets held balls go. A shot follows only if
// there is ammo and the interval has passed.
void CBat::Fire()
{
    if (state == 4)
        return;
    if (state != 3)
        OnTrackEnd();
    else if (weaponAnimTime == weaponKeyTimes[1])
        weaponAnimTime = weaponKeyTimes[2];
    // This comes before the ammo test, so that a bat without a weapon can still launch its ball.
    ReleaseHeldBalls();
    // The comparison is strict: after a gun shot at clock 1000, nextShotTime is 1250 and the next
    // shot can come at 1251.
    if (ammo <= 0 || !(nextShotTime < clock) || !actor)
        return;
    std::vector<NxActor*> made;
    NxMat33 identity;
    identity.id();
    const NxVec3 at = GetPosition();
    LoadObjectFile(bulletFile.c_str(), at + NxVec3{0, 1, 0}, identity, made);
    nextShotTime = clock + shotInterval;
    --ammo;
    if (ammo > 0) {
        if (HasBarItem(weaponBarItem))
            ShowAmmo(weaponBarItem, ammo);
    } else {
        if (HasBarItem(weaponBarItem))
            SetBarItemText(weaponBarItem, "");
        RemoveBarItem(weaponBarItem);
        weaponBarItem = 0;
    }
    // The beam shows only with a shot: a laser without ammo draws nothing.
    if (weapon == kWeaponLaser && !made.empty() && g_NxScene) {
        // The beam starts at the bat's x, 4 ahead of it, and 0.1 below the centre of the shot just
        // made, which is why made must not be empty.
        NxVec3 start = at + NxVec3{0, 1, kBeamStartAhead};
        start.y = made.front()->getCMassGlobalPosition().y - 0.1f;
        NxRaycastHit hit;
        const NxRay ray{start, NxVec3{0, 0, 1}};
        const bool hitSomething = g_NxScene->raycastClosestShape(ray, NX_ALL_SHAPES, hit, kBeamGroups) != nullptr;
        // The ray's direction has length 1 along z, so the hit distance adds straight to z. From a
        // bat at z -20.5 the beam starts at -16.5 and, without a hit, ends at 23.5.
        const float endZ = start.z + (hitSomething ? hit.distance : kBeamReach);
        if (g_objectHooks.startParticles) {
            const float from[3] = {start.x, start.y, start.z};
            kxParticleInstanceDX* beam = g_objectHooks.startParticles("laser", from);
            const float to[3] = {start.x, start.y, endZ};
            if (beam && g_objectHooks.setParticleEndPoint)
                g_objectHooks.setParticleEndPoint(beam, to);
        }
    }
}

// Any value but 0 makes Render play the hit animation, so adding 1 starts it. A hit while it is
// running only moves it on by 1 and does not restart it.
void CBat::OnBallHit()
{
    ++hitAnimTime;
    PlaySoundPanned("ballhitbat");
}

// The target is counted from the present scale, not from the old target, so a second change during
// growth builds on the width reached so far. With scale 1.3 and delta 0.2 the target is held at
// 1.4, and Update gets there in about 100 ms.
void CBat::SetWidthDelta(float delta)
{
    targetScale = std::clamp(scale + delta, kMinScale, kMaxScale);
    SetFlag(GOF_GROWING, scale < targetScale);
    SetFlag(GOF_SHRINKING_TO_TARGET, scale > targetScale);
}

void CBat::SetRubber(bool on, std::uint32_t duration)
{
    SetFlag(GOF_RUBBER, on);
    rubberUntil = clock + duration;
    // The old item goes first, so renewing the mode shows one item with the new time instead of
    // two.
    RemoveBarItem(g_rubberBarItem);
    g_rubberBarItem = 0;
    if (on) {
        g_rubberBarItem = AddBarItem("icons/rubber.png", "Rubber", duration);
        return;
    }
    EndRubberOfAllBalls();
}

void CBat::SetMagnet(bool on)
{
    SetFlag(GOF_MAGNET, on);
    RemoveBarItem(g_magnetBarItem);
    g_magnetBarItem = 0;
    if (on) {
        g_magnetBarItem = AddBarItem("icons/magnit.png", "Magnit", kMagnetTime);
        magnetUntil = clock + kMagnetTime;
        return;
    }
    // With the magnet off nothing should stay stuck to the bat, so its balls leave at once.
    ReleaseHeldBalls();
}

// The bit must equal one of the table's values, since a combination of bits matches no row.
// Setting the animation time to 1 starts the arming phase, as 0 means that no weapon is shown.
void CBat::SetWeapon(std::int32_t bit)
{
    weapon = bit;
    weaponAnimTime = 1;
    RemoveBarItem(weaponBarItem);
    weaponBarItem = 0;
    for (const WeaponRow& row : kWeapons) {
        if (row.bit != bit)
            continue;
        ammo = row.ammo;
        shotInterval = row.interval;
        bulletFile = row.shotFile;
        weaponBarItem = AddBarItem(row.icon, row.text, 0);
        ShowAmmo(weaponBarItem, ammo);
    }
}

// The state changes even without an actor; only the work that goes with it is then left out.
void CBat::SetState(std::int32_t newState)
{
    state = newState;
    if (!actor)
        return;
    switch (state) {
    case 2: {
        // At rest at once, and a move still pending from the ride ends there too.
        NxMat34 rest;
        rest.id();
        rest.t = kRestPoint;
        actor->setGlobalPose(rest);
        MoveTo(kRestPoint.x, kRestPoint.y, kRestPoint.z);
        break;
    }
    case 3: {
        // The new ball is held at once, so it waits on the bat until Fire or the end of the magnet
        // releases it.
        std::vector<NxActor*> made;
        NxMat33 identity;
        identity.id();
        LoadObjectFile(kBallFile, GetPosition() + kNewBallOffset, identity, made);
        if (!made.empty()) {
            CGrObject* object = CGrObject::FromUserData(made.front()->userData);
            if (object && object->type == static_cast<std::int32_t>(ObjectType::Ball))
                static_cast<CBall*>(object)->Hold(true);
        }
        break;
    }
    case 4:
        PlaySoundPanned("bat_dead");
        if (CAnimationNode* sets = mesh ? mesh->FirstAnimationSet() : nullptr)
            sets->AnimateByName(weaponAnimTime * 4, "Common");
        AddFragments();
        hitAnimTime = clock + kRemovalDelay;
        removalCountdown = kRemovalDelay;
        SetGroup(kDyingGroup);
        break;
    default:
        break;
    }
}

// Pieces start from the frames' combined matrices, and a frame the model lacks gives no piece.
// Velocities run from -0.39 to -0.1 in z, 0 to 0.49 in y and -0.25 to 0.24 in x, so pieces fly up
// and back toward the player's side.
void CBat::AddFragments()
{
    fragments.clear();
    if (!mesh)
        return;
    for (const char* name : {"Corpus", "Bita", "Ball"}) {
        CFrameNode* node = mesh->root.Find(name);
        if (!node)
            continue;
        CBatFragment piece;
        piece.frameName = name;
        piece.frame = node;
        piece.matrix = node->combined;
        // The draws come in this order: velocity z, y, x, then the axis z, y, x, then the spin.
        piece.velocity.z = -(static_cast<float>(Draw(30)) * 0.01f + 0.1f);
        piece.velocity.y = static_cast<float>(Draw(50)) * 0.01f;
        piece.velocity.x = static_cast<float>(Draw(50)) * 0.01f - 0.25f;
        piece.spinAxis.z = static_cast<float>(Draw(100)) * 0.01f - 0.5f;
        piece.spinAxis.y = static_cast<float>(Draw(100)) * 0.01f - 0.5f;
        piece.spinAxis.x = static_cast<float>(Draw(100)) * 0.01f - 0.5f;
        // A zero axis has no direction to spin about: such a piece spins about y.
        if (piece.spinAxis.magnitude() == 0.0f)
            piece.spinAxis = NxVec3{0, 1, 0};
        piece.spinStep = static_cast<float>(Draw(10)) * 0.01f - 0.05f;
        fragments.push_back(piece);
    }
}

void CBat::Update(DWORD ms, float)
{
    if (state == 4) {
        // A destroyed bat is removed here, not while drawing, so that it goes
        // even when objects are not drawn.
        removalCountdown = ms >= removalCountdown ? 0 : removalCountdown - ms;
        // The countdown stops at 0 instead of wrapping round when ms is larger than what is left.
        // With 16 ms updates, 1500 runs out on the 94th.
        if (removalCountdown == 0)
            Remove();
        return;
    }
    // Expiry does the same as SetMagnet(false): flag, bar item and held balls must all go
    // together.
    if ((flags & GOF_MAGNET) && magnetUntil < clock) {
        flags &= ~GOF_MAGNET;
        RemoveBarItem(g_magnetBarItem);
        g_magnetBarItem = 0;
        ReleaseHeldBalls();
    }
    if ((flags & GOF_RUBBER) && rubberUntil < clock) {
        flags &= ~GOF_RUBBER;
        rubberUntil = clock;
        EndRubberOfAllBalls();
        RemoveBarItem(g_rubberBarItem);
        g_rubberBarItem = 0;
    }
    if (StepScaleToward(targetScale, static_cast<float>(ms) * kScaleRate))
        SetSphereRadius(kHalfWidth * scale);
}

// Time 0 is put away, 1 to 1000 arming, exactly 1000 ready, 2000 to 2800 firing and 3200 to 4000
// putting away. Ready has no step of its own: Fire jumps it to 2000. Once past 2800 the weapon
// returns to 1000 if ammo is left, or goes on to 3200 and then 0.
void CBat::AdvanceWeaponAnimation(DWORD ms)
{
    std::uint32_t& t = weaponAnimTime;
    const std::uint32_t* k = weaponKeyTimes;
    if (t == 0)
        return;
    if (t < k[0]) {
        t += ms;
        if (t > k[0])
            t = k[1];
    } else if (t == k[1]) {
        // ready
    } else if (t < k[3]) {
        t += ms;
        if (t > k[3])
            t = ammo > 0 ? k[1] : k[4];
    } else if (t < k[4]) {
        t = k[1];
    } else if (t < k[5]) {
        t += ms;
    } else {
        t = 0;
    }
}

void CBat::Render(DWORD ms, float dt)
{
    clock += ms;
    CAnimationNode* sets = mesh ? mesh->FirstAnimationSet() : nullptr;
    if (state != 4) {
        // The lean relaxes toward 0 by 4 x ms without passing it; at rest the
        // body stands straight (the frame's first letter may be Cyrillic).
        const std::int32_t relax = static_cast<std::int32_t>(4 * ms);
        leanAccumulator = leanAccumulator > 0 ? std::max(0, leanAccumulator - relax)
                                              : std::min(0, leanAccumulator + relax);
        if (sets && leanAccumulator == 0) {
            sets->AnimateFrameInSet(0, "Common", "Corpus");
            sets->AnimateFrameInSet(0, "Common", kCyrillicCorpus);
        }
        if (sets)
            sets->AnimateFrameInSet(clock * 4, "Common", "Ball");
        // At 4 x ms the animation lasts about 600 ms. When it ends, the test below puts the frame
        // back to its start pose within the same Render.
        if (hitAnimTime != 0) {
            if (sets)
                sets->AnimateFrameInSet(hitAnimTime, "Hit", "Bita");
            hitAnimTime += 4 * ms;
            if (hitAnimTime > kHitAnimationEnd)
                hitAnimTime = 0;
        }
        if (sets && hitAnimTime == 0)
            sets->AnimateFrameInSet(0, "Hit", "Bita");
        if (sets && (flags & GOF_MAGNET))
            sets->AnimateFrameInSet(0, "Hit", "Magnit");
        AdvanceWeaponAnimation(ms);
        if (sets && weaponAnimTime != 0)
            sets->AnimateByName(weaponAnimTime * 4, "Common");
    }
    DrawBat(ms, dt, false);
}

void CBat::RenderShadow(DWORD ms, float dt)
{
    // The shadow shows the same frames as the bat itself, never the whole model.
    DrawBat(ms, dt, true);
}

void CBat::DrawBat(DWORD ms, float dt, bool shadow)
{
    IDirect3DDevice8* device = Device();
    if (!mesh || !actor || !device)
        return;
    const bool clipped = shadow || !MainPass();
    if (clipped) {
        D3DXPLANE plane;
        const D3DXVECTOR3 a(0, 0.1f, 10), b(-1.5f, 0.1f, 3), c(1.5f, 0.1f, 3);
        D3DXPlaneFromPoints(&plane, &a, &b, &c);
        if (plane.b < 0)
            plane = D3DXPLANE(-plane.a, -plane.b, -plane.c, -plane.d);
        // Direct3D keeps what lies on the side the normal points to, here everything at y 0.1 or
        // higher.
        device->SetClipPlane(kBatClipPlane, &plane.a);
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1u << kBatClipPlane);
    }
    // DrawBatFrames has several early returns, so the clip state is set and reset here, around the
    // call, and cannot leak into later drawing.
    DrawBatFrames(ms, dt, shadow);
    if (clipped)
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}

void CBat::DrawBatFrames(DWORD ms, float dt, bool shadow)
{
    if (state == 4) {
        // Pieces move as they are drawn, so leaving here for shadows and other passes keeps those
        // from moving them a second time.
        if (!MainPass() || shadow)
            return;
        for (CBatFragment& piece : fragments) {
            piece.matrix._41 += piece.velocity.x;
            piece.matrix._42 += piece.velocity.y;
            piece.matrix._43 += piece.velocity.z;
            D3DXMATRIX spin;
            const D3DXVECTOR3 axis(piece.spinAxis.x, piece.spinAxis.y, piece.spinAxis.z);
            D3DXMatrixRotationAxis(&spin, &axis, piece.spinStep);
            D3DXMATRIX turned = piece.matrix;
            // The position is taken out before the turn and put back after it, so the piece spins
            // about its own origin instead of circling the world's.
            turned._41 = turned._42 = turned._43 = 0;
            D3DXMatrixMultiply(&turned, &turned, &spin);
            turned._41 = piece.matrix._41;
            turned._42 = piece.matrix._42;
            turned._43 = piece.matrix._43;
            piece.matrix = turned;
            piece.velocity.y -= 0.1f * dt;
            DrawFrameTree(ms, dt, piece.frameName.c_str(), piece.matrix);
        }
        return;
    }
    if (!mesh->root.Find("Corpus")) {
        // A model without the bat's frames is drawn whole, as any object.
        if (!shadow)
            CGrObject::Render(0, dt);
        else
            CGrObject::RenderShadow(ms, dt);
        return;
    }
    WorldFromPose();
    D3DXMATRIX w = world;
    if (!shadow) {
        g_batBobPhase += 0.25f * dt;
        g_batSwayPhase += 0.125f * dt;
    }
    // Off the track only the position of the pose is kept, and the rotation becomes a roll of at
    // most 0.025 radians. On the track the ride's own rotation stays.
    if (!(flags & GOF_ON_TRACK)) {
        D3DXMATRIX sway;
        D3DXMatrixRotationZ(&sway, 0.025f * std::sin(g_batSwayPhase));
        sway._41 = w._41;
        sway._42 = w._42;
        sway._43 = w._43;
        w = sway;
    }
    // These offsets go into the drawing matrix alone; the actor, and so the collisions, stay where
    // they are.
    w._42 += 0.025f * std::sin(g_batBobPhase);
    w._41 += 0.05f * std::sin(g_batSwayPhase);
    D3DXMATRIX tilt;
    // A tilt of 10 degrees about the bat's own x axis: it stands on the left of the product, so it
    // acts before the bat is placed in the world.
    D3DXMatrixRotationX(&tilt, -0.17453292f);
    D3DXMatrixMultiply(&w, &tilt, &w);
    if (shadow && g_objectHooks.shadowMatrix) {
        D3DXMATRIX caster;
        if (!g_objectHooks.shadowMatrix(&caster._11))
            return;
        D3DXMatrixMultiply(&w, &w, &caster);
    }
    DrawFrameTree(ms, dt, "Corpus", w);
    DrawFrameTree(ms, dt, "Ball", w);
    // Only the hitting part is widened, in x and z but not in height; body, ball and weapon keep
    // their size. Its matrix is built from w after the shadow step, so the shadow widens as well.
    D3DXMATRIX widened;
    D3DXMatrixScaling(&widened, scale, 1, scale);
    D3DXMatrixMultiply(&widened, &widened, &w);
    DrawFrameTree(ms, dt, (flags & GOF_MAGNET) ? "Magnit" : "Bita", widened);
    // The animation time, not weapon, decides whether a weapon is drawn, because weapon keeps its
    // bit after the last shot.
    if (weaponAnimTime == 0)
        return;
    switch (weapon) {
    case kWeaponGun:
        for (const char* name : {"Pulemet-Left", "Pulemet-Right", "Pulemet-Stvol-Left", "Pulemet-Stvol-Right"})
            DrawFrameTree(ms, dt, name, w);
        break;
    case kWeaponCannon:
        DrawFrameTree(ms, dt, "Pushka", w);
        break;
    case kWeaponBazooka:
        DrawFrameTree(ms, dt, "Bazuka-Korpus", w);
        DrawFrameTree(ms, dt, "Bazuka-Stvol", w);
        break;
    case kWeaponLaser:
        DrawFrameTree(ms, dt, "lazer-Korpus", w);
        DrawFrameTree(ms, dt, "Lazer-Stvol", w);
        break;
    case kWeaponHomingRocket:
        DrawFrameTree(ms, dt, "Raketnica-corpus", w);
        DrawFrameTree(ms, dt, "Raketnica-stvol", w);
        break;
    default:
        break;
    }
}
