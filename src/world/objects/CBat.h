#pragma once
// The bat, of which one exists at a time (made through Create, which destroys
// the current bat first), and the shots of its weapons.
//
// States: 1 made (riding its entry track), 2 at rest at the start point, 3 in
// play (moved by the mouse, firing), 4 destroyed (flying apart, removed
// kRemovalDelay ms later). The bat's clock advances in Render and drives its
// animations and prize states; the removal of a destroyed bat counts down in
// Update, so it happens whether or not objects are drawn.
#include "world/objects/BarHooks.h"
#include "world/objects/CGrObject.h"

#include <string>

class CBall;
class kxTrackTarget;

// One flying piece of a destroyed bat.
struct CBatFragment {
    std::string frameName;
    CFrameNode* frame = nullptr;
    D3DXMATRIX matrix;
    NxVec3 velocity{0, 0, 0};
    NxVec3 spinAxis{0, 1, 0};
    float spinStep = 0;
};

// The weapon bits of CBat::weapon.
enum BatWeapon : std::int32_t {
    kWeaponGun = 1,
    kWeaponCannon = 2,
    kWeaponBazooka = 4,
    kWeaponLaser = 8,
    kWeaponHomingRocket = 16,
};

class CBat : public CGrObject {
public:
    static CBat* Create();
    ~CBat() override;

    void Update(DWORD ms, float dt) override;
    void Render(DWORD ms, float dt) override;
    void RenderShadow(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;
    void OnTrackEnd() override;
    void SetFrozen(bool on) override;

    void MoveByMouse(float dx);
    void Fire();
    void OnBallHit();
    void SetWidthDelta(float delta);
    void SetRubber(bool on, std::uint32_t duration);
    void SetMagnet(bool on);
    void SetWeapon(std::int32_t bit);
    void SetState(std::int32_t newState);

    static constexpr float kHalfWidth = 3.1f;
    static constexpr float kWallX = 20.0f;
    static constexpr float kMinScale = 0.8f;
    static constexpr float kMaxScale = 1.4f;
    static constexpr std::uint32_t kMagnetTime = 30000;
    static constexpr std::uint32_t kRemovalDelay = 1500;
    static constexpr std::int32_t kLeanLimit = 4800;

    std::uint32_t reservedWord = 1;
    float targetScale = 1.0f;
    std::int32_t state = 1;
    std::int32_t weapon = 0;
    std::uint32_t magnetUntil = 0;
    std::int32_t leanAccumulator = 0;
    std::uint32_t hitAnimTime = 0;
    std::uint32_t weaponAnimTime = 0;
    std::int32_t ammo = 0;
    std::string bulletFile = "None";
    BarItemId weaponBarItem = 0;
    std::uint32_t shotInterval = 100;
    std::uint32_t nextShotTime = 0;
    std::uint32_t weaponKeyTimes[6] = {1000, 1000, 2000, 2800, 3200, 4000};
    std::uint32_t rubberUntil = 0;
    std::vector<CBatFragment> fragments;
    // Milliseconds of Update left before a destroyed bat is removed.
    std::uint32_t removalCountdown = 0;

private:
    CBat();
    // Steps the weapon animation time by ms (arming, ready, firing, putting away).
    void AdvanceWeaponAnimation(DWORD ms);
    // The bat's frames, clipped at the board outside the main pass.
    void DrawBat(DWORD ms, float dt, bool shadow);
    void DrawBatFrames(DWORD ms, float dt, bool shadow);
    void AddFragments();
};

extern BarItemId g_rubberBarItem;
extern BarItemId g_magnetBarItem;
extern float g_batBobPhase;
extern float g_batSwayPhase;

class CBullet : public CGrObject {
public:
    CBullet();
    // A homing rocket's flight track goes with the rocket.
    ~CBullet() override;

    void Update(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;
    void LoadExtra(const TiXmlElement* extra) override;
    void Remove() override;

    // Shot kinds the bullet tells apart; any other kind only sounds on contact.
    static constexpr std::int32_t kPlain = 1;
    static constexpr std::int32_t kLightning = 3;
    static constexpr std::int32_t kKernel = 4;
    static constexpr std::int32_t kHoming = 5;

    std::int32_t bulletType = kPlain;
    std::uint32_t nextSoundTime = 0;
    NxVec3 targetPosition{0, 0, 0};
    CGrObject* target = nullptr;
    // The name of a homing rocket's own flight track, "" without one.
    std::string flightTrack;

protected:
    explicit CBullet(ObjectType kind);
    // The Extra attributes both shot classes read; the bullet type goes to typeOut.
    void ReadExtra(const TiXmlElement* extra, std::int32_t& typeOut);
    // A homing rocket's ride from the bat up over the board and down on its target.
    // Null without a track manager.
    kxTrackTarget* StartFlight();
    // A blast with an effect at the centre of mass.
    void Blast(float radius, float strength, const char* effect);
};

class CKometa : public CBullet {
public:
    CKometa();

    void Update(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;
    void LoadExtra(const TiXmlElement* extra) override;
    // Blast, effect, strong shake and sound, then the removal; once.
    void Explode();

    std::int32_t secondBulletType = 2;
    std::int32_t reservedWord = 0;
};

// Ball-mode effects the bat's states call directly: every ball's rubber mode
// ends, and every ball held on the magnet is released.
void EndRubberOfAllBalls();
void ReleaseHeldBalls();
