#pragma once
// The hazards that prizes release and the explosives they drop: the flying
// enemies, the bouncer, the dynamites, the grenade and the explosion sphere.
//
// Enemies fly fixed courses and stop to attack; every explosion is the
// explosion command at the centre of mass with the object's radius (bricks
// and metal die in it). Targets are kept by object id and looked up again
// with a type check at each use, never by address: a brick may die and its
// memory hold another object by the time the enemy comes back to it.
#include "world/objects/CGrObject.h"

#include <string>
#include <vector>

// Writes its type code and starts its clock at Clock.
template <ObjectType Kind, std::uint32_t Clock>
class CHazard : public CGrObject {
public:
    CHazard() : CGrObject(Kind) { clock = Clock; }
};

// What the three ships read from their Extra element.
void ReadShipExtra(CGrObject& ship, const TiXmlElement* extra, std::int32_t* bulletType);
// The live plain brick of an id, or null (gone, or now another kind).
class CBrick;
CBrick* BrickOfId(std::int32_t id);
// The rotation about the vertical axis by angle (rows (cos, 0, sin), (0, 1, 0), (-sin, 0, cos)).
NxMat33 VerticalTurn(float angle);

// Flies along +x and drops a fused dynamite at each of three points.
class CDinamitnik : public CHazard<ObjectType::Dinamitnik, 1> {
public:
    CDinamitnik();
    virtual void Shoot(const NxVec3& point);
    void Update(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;
    void LoadExtra(const TiXmlElement* extra) override;
    void Die() override;

    std::int32_t bulletType = 0;
    NxVec3 dropPoints[3];
    int drops = 0;
};

// Flies along -x and stops at three stations to fire at a brick below.
class CLazernik : public CHazard<ObjectType::Lazernik, 1> {
public:
    CLazernik();
    virtual void Shoot(const NxVec3& target);
    void Update(DWORD ms, float dt) override;
    void Render(DWORD ms, float dt) override;
    void LoadExtra(const TiXmlElement* extra) override;

    std::int32_t bulletType = 0;
    std::uint32_t fireTimer = 0;
    // 0 when the station's target is forgotten.
    std::int32_t stationTarget[3] = {0, 0, 0};
    NxVec3 stationPosition[3];
    std::int32_t station = 0;
};

// Flies a half circle over the board and drops the robot at its far point.
class CKosmolet : public CHazard<ObjectType::Kosmolet, 1> {
public:
    CKosmolet();
    virtual void Shoot(const NxVec3& point);
    void Update(DWORD ms, float dt) override;
    void LoadExtra(const TiXmlElement* extra) override;

    std::uint32_t dropTimer = 0;
    NxVec3 drop{0, 0, 0};
    float angle = 1.5707964f;
};

// Flies to a brick, beams it away and leaves.
class CUFO : public CHazard<ObjectType::Ufo, 1> {
public:
    CUFO();
    virtual void Shoot(const NxVec3& point);
    void Update(DWORD ms, float dt) override;
    void Render(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;
    // The beam's alpha at a steal time.
    static float BeamAlpha(std::uint32_t stealTime);

    std::uint32_t stealTimer = 0;
    NxVec3 targetPosition{-100, 0, 0};
    std::int32_t targetId = 0;
    float speedFactor = 0.02f;
    float spin = 0.0f;
    // The brick of this theft has been knocked away.
    bool stolen = false;

private:
    void ChooseTarget();
};

// A spinning bouncer that kills bricks it passes and shrinks after 5 s.
class CUla : public CHazard<ObjectType::Ula, 0> {
public:
    void Update(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;

    NxVec3 velocity{0, 0, 0};
    float speed = 10.0f;
    float spin = 0.0f;
    // Play time lived, counted in Update so it shrinks on time undrawn.
    std::uint32_t age = 0;
};

// Explodes when a ball or a shot touches it; the robot (a contact dynamite
// with the material "robot.jpg") first lands and freezes on the board.
class CDynamite : public CHazard<ObjectType::Dynamite, 0> {
public:
    void OnContact(NxActor* other, std::uint32_t events) override;
    bool Save(qvx::BinaryWriter& file) override;
    bool Load(qvx::BinaryReader& file) override;
    void LoadExtra(const TiXmlElement* extra) override;
    void Die() override;

    float radius = 5.0f;
    std::string explosionEffect;
    std::vector<std::string> effectNames;

protected:
    // The explosion and its effect, with the dead sound and the short camera
    // shake when loud; then the object dies. Once: a second call, from its
    // own explosion finding it among the bricks, does nothing.
    void Explode(bool loud);
    // The radius and the explosion effect's name from the Extra element.
    void ReadRadius(const TiXmlElement* extra);
    bool exploded = false;
};

// The fused dynamite: explodes at any touch, or 1.5 s of play after it fell.
// It carries the contact dynamite's code, so the trigger rules treat it as
// one and a level file rebuilds it as one.
class CDynamiteA : public CDynamite {
public:
    void Update(DWORD ms, float dt) override;
    void Render(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;
    void LoadExtra(const TiXmlElement* extra) override;
    void Die() override;
};

// Thrown high: its fuse starts once it comes down below 15.
class CGranata : public CDynamite {
public:
    CGranata() { type = static_cast<std::int32_t>(ObjectType::Granata); }
    void Update(DWORD ms, float dt) override;
    void Render(DWORD ms, float dt) override;
    void OnContact(NxActor*, std::uint32_t) override {}
    void LoadExtra(const TiXmlElement* extra) override;
    void Die() override;
};

// A growing sphere for object files that name "explose"; never drawn.
class CExplose : public CHazard<ObjectType::Explose, 0> {
public:
    void Update(DWORD ms, float dt) override;
    void Render(DWORD, float) override {}

    float radius = 0.2f;
    static constexpr float kLargest = 10.0f;
};
