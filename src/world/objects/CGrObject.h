#pragma once
// The base of every game object. Each object is bound to one primary actor of
// the physics scene whose user data points back to it, holds what the
// renderer needs (model, frame, material, light, particles, scale, world
// matrix), its own clock and a flag word, and offers the operations the scene
// loop, the renderer, the physics reports, the level file and the command
// queue call.
#include "platform/d3d8/D3D8Types.h"
#include "platform/d3dx/D3DXMath.h"
#include "platform/physics/NxFoundation.h"
#include "world/objects/ObjectType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvx {
class BinaryReader;
class BinaryWriter;
} // namespace qvx
class CFrameNode;
class CMaterial;
class CSkinMesh;
class NxActor;
class TiXmlElement;
class kxParticleInstanceDX;

// The marker word every game object carries at the same place.
constexpr std::uint32_t kGameObjectMarker = 0x4A424F47u;

class CGrObject {
public:
    explicit CGrObject(ObjectType type);
    virtual ~CGrObject();
    CGrObject(const CGrObject&) = delete;
    CGrObject& operator=(const CGrObject&) = delete;

    // The virtual operations, in the order of their slots.
    virtual void Update(DWORD ms, float dt);
    virtual void DrawFrame(DWORD ms, float dt, const char* frameName);
    virtual void Render(DWORD ms, float dt);
    virtual void DrawFrameTree(DWORD ms, float dt, const char* frameName, const D3DXMATRIX& matrix);
    virtual void RenderStencil(DWORD ms, float dt);
    virtual void RenderShadow(DWORD ms, float dt);
    // events: the contact pair flags (2 start of touch, 4 end of touch).
    virtual void OnContact(NxActor* other, std::uint32_t events);
    virtual bool Save(qvx::BinaryWriter& file);
    virtual bool Load(qvx::BinaryReader& file);
    virtual void LoadExtra(const TiXmlElement* extra);
    virtual void Die();
    virtual void Remove();
    virtual void BreakJoints();
    virtual void OnTrackEnd();
    virtual void SetPosition(float x, float y, float z);
    virtual void MoveTo(float x, float y, float z);
    virtual void MoveBy(float dx, float dy, float dz);
    virtual void Rotate(const NxMat33& matrix);
    virtual void SetGroup(std::uint16_t group);
    virtual std::int32_t GetID();
    virtual CGrObject* AsBrick();
    virtual void ReservedHook(std::int32_t value);
    virtual void SetMaterial(CMaterial* material);
    virtual void OnMaterialSet();
    virtual void SetFrozen(bool on);

    // The object behind an actor's user data, or null when it is none (a
    // debris piece, a blast sphere, nothing).
    static CGrObject* FromUserData(void* userData);

    HRESULT AttachActor(NxActor* newActor);
    void ListActors(std::vector<NxActor*>& list) const;
    void SetMesh(CSkinMesh* model);
    void SetFrame(CFrameNode* modelFrame);
    NxVec3 GetPosition() const;
    NxVec3 GetCMassPosition() const;
    void SetSphereRadius(float radius);
    DWORD PlaySoundPanned(const char* name);
    void AddBrickScore();
    void PostShatter();
    std::string GetDebugText();
    // "Board", "Bat", "Ball", "Brick", "Prize", "Shadow Caster", "Light", else "None".
    const char* GetTypeName() const;
    // CGrObject::world from the actor's pose.
    void WorldFromPose();

    bool HasFlag(std::uint32_t bits) const { return (flags & bits) != 0; }
    void SetFlag(std::uint32_t bits, bool on) { flags = on ? (flags | bits) : (flags & ~bits); }

    std::uint32_t marker = kGameObjectMarker;
    std::int32_t type;
    std::int32_t id;
    std::uint32_t flags = 0;
    NxActor* actor = nullptr;
    std::vector<NxActor*> actors;
    CSkinMesh* mesh = nullptr;
    CFrameNode* frame = nullptr;
    // The model and frame names a level file gave; a model or frame that
    // is missing now keeps its name, so saving the level again loses nothing.
    std::string meshName;
    std::string frameName;
    CMaterial* material = nullptr;
    std::unique_ptr<D3DLIGHT8> light;
    std::int32_t lightIndex = -1;
    kxParticleInstanceDX* particles = nullptr;
    DWORD loopChannel = 0;
    float scale = 1.0f;
    std::int32_t objDir = kNoAxisCode;
    std::uint32_t clock;
    std::int32_t textureFrame = -1;
    std::uint32_t reserved = 0;
    D3DXMATRIX world;

    // A particle position callback: the owner (a game object) reports its
    // centre of mass; the box is left alone.
    static void ReportCMassPosition(float* position, float* box, void* owner);

protected:
    // While GOF_GROWING or GOF_SHRINKING_TO_TARGET: the scale moves toward the
    // target by change without passing it, and the flag clears on arrival.
    // True when the scale moved.
    bool StepScaleToward(float target, float change);
    // While set, WorldFromPose turns the pose's orientation by it (as the
    // left factor) for the draw only: the actor itself is never turned, so
    // its contacts and pending moves are not disturbed.
    const NxMat33* drawTurn = nullptr;
    // The actor's name: "%s %d" of the type name and the id.
    void NameActor();
    // Draws the bound frame or the whole model without materials at world.
    void DrawGeometryAt(const D3DXMATRIX& at);
};

// Builds the three rows of an orientation from a direction and a second
// vector by an axis code (see the source); 255 leaves the rows alone.
void OrientFromAxisCode(const NxVec3& direction, const NxVec3& second, NxVec3 rows[3], std::int32_t code);
