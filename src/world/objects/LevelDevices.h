#pragma once
// The interactive objects of a level that are not bricks, and the temporary
// aids that prizes bring (wall, barrier, pinball flippers).
#include "world/objects/BarHooks.h"
#include "world/objects/CGrObject.h"

// Writes its type code and starts its clock at 0.
template <ObjectType Kind>
class CLevelDevice : public CGrObject {
public:
    CLevelDevice() : CGrObject(Kind) { clock = 0; }
};

// The class flag of the cannon and the generators: a trigger animation plays.
constexpr std::uint32_t kDeviceAnimating = 0x20;

// A device that fires or gives something once per touch and then plays its
// animation; it takes no touch while the animation plays.
template <ObjectType Kind>
class CAnimatedDevice : public CLevelDevice<Kind> {
public:
    void Render(DWORD ms, float dt) override;
    void Update(DWORD ms, float dt) override;
};

// A device used up after a number of touches; then it shrinks away.
template <class Device>
class CUsedDevice : public Device {
public:
    explicit CUsedDevice(std::int32_t uses) : usesLeft(uses) {}
    // One use spent; below 0 the device starts to shrink.
    void SpendUse();
    std::int32_t usesLeft;
};

class CCannon : public CAnimatedDevice<ObjectType::Cannon> {
public:
    void OnContact(NxActor* other, std::uint32_t events) override;
};

class CGeneratorGood : public CUsedDevice<CAnimatedDevice<ObjectType::GeneratorGood>> {
public:
    CGeneratorGood() : CUsedDevice(5) {}
    void OnContact(NxActor* other, std::uint32_t events) override;
};

class CGeneratorBad : public CUsedDevice<CAnimatedDevice<ObjectType::GeneratorBad>> {
public:
    CGeneratorBad() : CUsedDevice(5) {}
    void OnContact(NxActor* other, std::uint32_t events) override;
};

class CSpring : public CUsedDevice<CLevelDevice<ObjectType::Spring>> {
public:
    CSpring() : CUsedDevice(9) {}
    void Render(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;
    void Die() override {}
};

class CVolcano : public CUsedDevice<CLevelDevice<ObjectType::Volcano>> {
public:
    CVolcano() : CUsedDevice(9) {}
    void OnContact(NxActor* other, std::uint32_t events) override;
    void Die() override {}
};

// Its first shape is a trigger that sends an entering ball to a teleport exit.
class CTeleportIn : public CLevelDevice<ObjectType::TeleportSrc> {
public:
    void SetFrozen(bool on) override;
    void Die() override {}
};

class CTeleportOut : public CLevelDevice<ObjectType::TeleportDest> {
public:
    void Die() override {}
};

// Removes the shots that hit it; a ball keeps a sideways speed off it.
class CMetall : public CLevelDevice<ObjectType::Metall> {
public:
    void OnContact(NxActor* other, std::uint32_t events) override;
};

// The aids never move by physics, frozen or not.
template <ObjectType Kind>
class CTemporaryAid : public CLevelDevice<Kind> {
public:
    void SetFrozen(bool on) override;
    ~CTemporaryAid() override { RemoveBarItem(barItem); }

protected:
    BarItemId barItem = 0;
    // Play time lived, counted in Update so that the aid leaves on time
    // whether or not it is drawn.
    std::uint32_t age = 0;
};

// Stands behind the bat for 30 s or until a ball touches it.
class CWall : public CTemporaryAid<ObjectType::Wall> {
public:
    CWall();
    ~CWall() override;
    void Update(DWORD ms, float dt) override;
    void Render(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;
    // Walls alive: "WallActive" holds while any of them stands.
    static int LiveCount();

    static constexpr std::uint32_t kLifetime = 30000;
};

// A barrier that rises, holds and lowers over 10 s.
class CPregrada : public CTemporaryAid<ObjectType::Pregrada> {
public:
    CPregrada();
    void Update(DWORD ms, float dt) override;
    void Render(DWORD ms, float dt) override;
    void RenderShadow(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;

    // The animation clock the barrier is drawn at, for clock t and a step of
    // ms; *drawMs is the time the draw advances the animation by.
    static std::uint32_t AnimationClock(std::uint32_t t, DWORD ms, DWORD* drawMs);
    static constexpr std::uint32_t kLifetime = 9999;
};

// A flipper that flips (600 ms of its animation) when a ball touches it; its
// body follows its animated frame.
class CPinball : public CTemporaryAid<ObjectType::Pinball> {
public:
    CPinball();
    void Update(DWORD ms, float dt) override;
    void Render(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;

    std::uint32_t lifetime = 0;
    std::int32_t flipping = 0;
    std::uint32_t reservedWord = 0;
    static constexpr std::uint32_t kLifetime = 14999;
};

// Every second pinball object adds the bar item (a prize spawns two flippers).
extern bool g_pinballItemToggle;
