#pragma once
// The four scene objects of which one of each kind exists at a time: the
// board, the background, the scene light and the shadow caster. Each is made
// through its Create, which destroys the current object of its kind first;
// the destructor clears the global when it still names this object.
//
// The board draws nothing in the object pass: the frame draws its "Stencil"
// floor into the stencil buffer, its "Bottom" and "Border" after the
// objects and its "Stencil" frame again over the mirror. The light owns
// device light slot 0. The shadow caster holds the planar shadow matrix and
// the mode (directional, point or mirror) the frame reads.
#include "world/objects/CGrObject.h"

class CBoard : public CGrObject {
public:
    static CBoard* Create();
    ~CBoard() override;

    void Update(DWORD, float) override {}
    void Render(DWORD, float) override {}
    void RenderShadow(DWORD, float) override {}
    // The actor and its shapes take the group, then the first shape goes to
    // the board's base group, which only bricks meet.
    void SetGroup(std::uint16_t group) override;
    // The actor goes to the origin with the identity orientation.
    void SetFrozen(bool on) override;

    // The floor frame "Stencil" with its sub-tree, without depth writes.
    void DrawStencilFrame(DWORD ms, float dt);
    // The single frame "Bottom" without depth writes, then the tree "Border".
    void DrawBorder(DWORD ms, float dt);

private:
    CBoard();
};

class CBackGround : public CGrObject {
public:
    static CBackGround* Create();
    ~CBackGround() override;

    void Update(DWORD ms, float dt) override;
    // Main pass only, three quarters of its size, minified by point and
    // magnified linearly (the backdrop is seen from close by).
    void Render(DWORD ms, float dt) override;
    void RenderShadow(DWORD, float) override {}
    bool Save(qvx::BinaryWriter& file) override;
    bool Load(qvx::BinaryReader& file) override;
    void LoadExtra(const TiXmlElement* extra) override;
    void SetFrozen(bool on) override;

    float angle = 0.0f;
    float speed = 0.0003f;
    NxVec3 translation{0, 0, 0};

private:
    CBackGround();
};

class CLight : public CGrObject {
public:
    static CLight* Create();
    ~CLight() override;

    void Update(DWORD, float) override {}
    // Sets device light slot 0 from the base light, dimmed or darkened while
    // an effect runs.
    void Render(DWORD ms, float dt) override;
    void RenderShadow(DWORD, float) override {}
    void LoadExtra(const TiXmlElement* extra) override;
    void SetMaterial(CMaterial* material) override;
    void SetFrozen(bool on) override;

    // The level's end: the light darkens toward a tenth and stays dark.
    void FadeToDark(DWORD duration);
    // The night prize: the light dims toward three tenths for the duration,
    // then brightens again.
    void StartNight(DWORD duration);
    void ResetEffects(DWORD duration);
    // The darkening or the night runs.
    bool EffectRunning() const { return (flags & GOF_SHRINKING) != 0; }

    // The direction of a light that shines from position toward the origin.
    static D3DVECTOR DirectionFrom(const NxVec3& position);

    std::uint32_t effectUntil = 0;

private:
    CLight();
    void SetDeviceLight(const D3DLIGHT8& set);
};

// The shadow caster's modes.
enum ShadowMode : std::int32_t {
    kShadowMirror = 16,
    kShadowDirectional = 32,
    kShadowPoint = 64,
};

class CShadowCaster : public CGrObject {
public:
    static CShadowCaster* Create();
    ~CShadowCaster() override;

    // The planar shadow matrix from the caster's position onto the floor.
    void Render(DWORD ms, float dt) override;
    bool Save(qvx::BinaryWriter& file) override;
    bool Load(qvx::BinaryReader& file) override;
    void LoadExtra(const TiXmlElement* extra) override;
    void SetFrozen(bool on) override;

    // "dxdirectional", "dxpoint", "mirrors" in any case; else the mode given.
    static std::int32_t ModeFromName(const char* name, std::int32_t fallback);
    // The shadow matrix for the light's 4-vector onto the plane y = 0.
    static D3DXMATRIX ShadowMatrixFor(std::int32_t mode, const NxVec3& position);

    std::int32_t mode = kShadowDirectional;
    D3DXMATRIX shadowMatrix;

private:
    CShadowCaster();
};

// The light and the shadow caster share one freeze: the flag, and the actor
// made kinematic or not.
void FreezeSceneDecor(CGrObject& object, bool on);

// Deletes the scene objects that have no actor (the light the renderer makes
// when a level brings none): clearing the scene cannot reach them.
void DestroyDetachedSceneObjects();
