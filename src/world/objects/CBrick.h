#pragma once
// The brick family: the plain brick and the special bricks that count as
// bricks for the rules of play (g_brickCount counts every live member). Each
// member answers AsBrick with itself. A brick loses energy to balls and shots,
// shows its damage through texture frames, dies after its material's delay,
// drops a prize and leaves the board as its material's explosion type says.
#include "world/objects/CGrObject.h"

#include <string>
#include <vector>

class CBrick : public CGrObject {
public:
    CBrick();
    ~CBrick() override;

    void Update(DWORD ms, float dt) override;
    void Render(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;
    bool Save(qvx::BinaryWriter& file) override;
    bool Load(qvx::BinaryReader& file) override;
    void LoadExtra(const TiXmlElement* extra) override;
    void Die() override;
    void MoveBy(float dx, float dy, float dz) override;
    CGrObject* AsBrick() override { return this; }
    void SetMaterial(CMaterial* material) override;
    void OnMaterialSet() override;
    void SetFrozen(bool on) override;

    // The brick dies at its next update, whatever its material's delay (a
    // powerful ball passing through, a bullet, a comet, an explosive ball).
    virtual void KillNow();

    // Once per brick: the prize drop with prizeValue at the centre of mass.
    void DropPrize();
    // The saucer's theft: the brick rises out of play and shrinks away.
    void KnockAway();
    // Starts an effect that follows the brick and remembers its name.
    void AttachEffect(const std::string& name);
    // A hit has been counted (the energy already changed): frames, death
    // timer and sounds. instant: the brick dies at its next update.
    void OnHit(bool instant);

    std::int32_t energy = 1;
    // ms left before a brick without energy dies; 0 = not started.
    std::int32_t deathTimer = 0;
    // The prize code DropPrize is asked with: 0 for a draw from the whole
    // table, 0x800000 for a hidden diamond.
    std::uint32_t prizeValue = 0;
    std::int32_t textureAnimTime = 0;
    std::uint32_t nextSoundTime;
    std::vector<std::string> effectNames;
    float maxAngle = 0.0f;   // radians; 0 = no limit
    float angleSpeed = 0.1f; // radians per drawn frame
    float angle = 0.0f;
    // Set by KillNow and instant hits: a timer of 0 cannot tell "not started"
    // from "die now", so a later slow hit in the same step would re-arm the
    // material's delay.
    bool dieNow = false;

protected:
    // The members write their own type codes and start their clocks at 0.
    explicit CBrick(ObjectType kind);
    // The brick's part of Update after the period sound, the light and the
    // texture animation.
    void UpdateBrick(DWORD ms, float dt);
    // Writes and reads the effect names (flicker and smoker keep them).
    bool SaveEffectNames(qvx::BinaryWriter& file) const;
    bool LoadEffectNames(qvx::BinaryReader& file);

private:
    void UpdatePeriodSound();
    void UpdateLight();
    void UpdateTextureAnimation(DWORD ms);
    void HitByBall(const CGrObject& ball);
    void ReadLight(const TiXmlElement& extra);
    bool m_dead = false;
};

// Writes its type code; the special bricks add their own behaviour.
template <ObjectType Kind>
class CBrickMember : public CBrick {
public:
    CBrickMember() : CBrick(Kind) {}
};

// Launched by a firework: rises for two seconds, then bursts in one of five colours.
class CFireRocket : public CBrickMember<ObjectType::FireRocket> {
public:
    void Update(DWORD ms, float dt) override;
};

// Stands still until a ball or a shot touches it; then plays its animation
// and sends up a rocket.
class CFirework : public CBrickMember<ObjectType::Firework> {
public:
    void OnContact(NxActor* other, std::uint32_t events) override;
    void Render(DWORD ms, float dt) override;
    void Update(DWORD ms, float dt) override;
    // Launch: hits never kill a firework.
    void KillNow() override;
    bool Launched() const { return HasFlag(GOF_DRUNKEN); }

private:
    void FinishLaunch();
};

// A member whose level record keeps its effect names (restarted on load).
template <ObjectType Kind>
class CEffectBrick : public CBrickMember<Kind> {
public:
    bool Save(qvx::BinaryWriter& file) override { return CBrick::Save(file) && this->SaveEffectNames(file); }
    bool Load(qvx::BinaryReader& file) override { return CBrick::Load(file) && this->LoadEffectNames(file); }
};

// A tall brick that one hit kills, with a pulsing light.
class CFlicker : public CEffectBrick<ObjectType::Flicker> {
public:
    void SetMaterial(CMaterial* material) override;
    void Update(DWORD ms, float dt) override;

    float lightLevel = 0.0f;
    float lightStep = 0.1f;

private:
    // The light's own diffuse colour, which the pulse modulates.
    D3DCOLORVALUE m_baseDiffuse{};
    bool m_hasBaseDiffuse = false;
};

// A brick that keeps its smoke effects over a level file.
class CSmoker : public CEffectBrick<ObjectType::Smoker> {};

// A train on a track: hits never kill it, they stop every track.
class CTrain : public CBrickMember<ObjectType::Train> {
public:
    void OnContact(NxActor* other, std::uint32_t events) override;
    void KillNow() override;
};

// A tree: shakes and sheds leaves when hit.
class CTree : public CBrickMember<ObjectType::Tree> {
public:
    void OnContact(NxActor* other, std::uint32_t events) override;
};

// A kinematic brick bobbing up and down about the pose it was given.
class CVibro : public CBrickMember<ObjectType::Vibro> {
public:
    CVibro();
    void SetMaterial(CMaterial* material) override;
    void Update(DWORD ms, float dt) override;
    bool Save(qvx::BinaryWriter& file) override;
    bool Load(qvx::BinaryReader& file) override;
    void SetFrozen(bool on) override;
    // Takes the actor's present pose as the one it bobs about.
    void RememberPose();

    float phase;
    float baseHeight = 0.75f;
    NxMat33 rememberedOrientation;
    NxVec3 rememberedPosition{0, 0, 0};
};
