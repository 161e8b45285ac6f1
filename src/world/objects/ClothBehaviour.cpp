// What a cloth does as a brick, and the operations that act on every node.
#include "world/objects/CCloth.h"

#include "platform/physics/NxPhysics.h"
#include "platform/runtime/Random.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CBat.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/ObjectHooks.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsScene.h"

#include <algorithm>

namespace {

// Keeps the bubbles under the cloth's centre of mass but at a fixed height just above y = 0,
// however high the cloth hangs.
void BubblePoint(float* position, float*, void* owner)
{
    const NxVec3 p = static_cast<CGrObject*>(owner)->GetCMassPosition();
    position[0] = p.x;
    position[1] = 0.1f;
    position[2] = p.z;
}

bool RidesTrack(const CGrObject& object) { return (object.flags & GOF_ON_TRACK) != 0; }

// OnContact is the caller, so the velocities are posted to the queue instead of being written to
// the actor in the middle of contact handling.
void StopActor(NxActor* actor)
{
    g_commandQueue.PostAngularVelocity(actor, NxVec3{0, 0, 0});
    g_commandQueue.PostLinearVelocity(actor, NxVec3{0, 0, 0});
}

} // namespace

// Update treats energy below 1 as dying, so a new cloth has to start with at least one point.
CCloth::CCloth() { energy = 1; }

CCloth::~CCloth()
{
    // Nodes still in the scene leave with the cloth: no stray actor outlives it.
    for (NxActor* node : LiveNodes())
        if (node != actor) {
            // Contacts find their object through userData, so the link is cut before the node goes
            // and nothing can reach the dying cloth through it.
            node->userData = nullptr;
            DestroyActor(node);
        }
}

// Walks the node list and keeps those the scene still holds, so the other methods skip nodes that
// are already gone. The result is a separate vector, so a caller may destroy nodes while looping
// over it. Without a scene it is empty.
std::vector<NxActor*> CCloth::LiveNodes() const
{
    std::vector<NxActor*> live;
    if (!g_NxScene)
        return live;
    // A cloth that laid out nothing keeps the actor its object file made.
    if (actors.empty() && actor && g_NxScene->hasActor(actor))
        live.push_back(actor);
    for (NxActor* node : actors)
        if (node && g_NxScene->hasActor(node))
            live.push_back(node);
    return live;
}

// Nodes are numbered upward from the cloth's own id: with id 40, the node at index 3 answers 43.
// An actor that isn't in the list gets the plain id, the same as index 0.
std::int32_t CCloth::GetID(NxActor* node) const
{
    const auto it = std::find(actors.begin(), actors.end(), node);
    return it == actors.end() ? id : id + static_cast<std::int32_t>(it - actors.begin());
}

void CCloth::Update(DWORD ms, float dt)
{
    // OnContact compares this counter to tell repeated touches within one step from a new hit.
    ++m_step;
    if ((flags & kHasWind) && !actors.empty()) {
        clock += ms;
        if (nextGust < clock) {
            // With the clock at 5000 and an interval of 2000, the next gust comes on the first
            // update where the clock has passed 7000. Each gust pushes one randomly chosen node.
            nextGust = clock + static_cast<std::uint32_t>(gustInterval);
            NxActor* node = actors[static_cast<std::size_t>(qvx_rand()) % actors.size()];
            g_commandQueue.PostForce(node, wind, 0);
        }
    }
    if (energy < 1) {
        // Once removal is queued, the request is repeated for the nodes still present, and the
        // death countdown below is skipped.
        if (flags & GOF_REMOVAL_QUEUED) {
            Remove();
            return;
        }
        deathTimer -= static_cast<std::int32_t>(ms);
        // The test is strict: a delay of 500 at 16 ms per update stands at 4 after 31 updates and
        // fires on the 32nd, at -12. A delay of 0 fires on the next update that has time to pass.
        if (deathTimer < 0) {
            BreakJoints();
            AddBrickScore();
            CBrick::DropPrize();
            // A kinematic body ignores gravity and forces, so the nodes could not fall or scatter
            // with the flag still set.
            for (NxActor* node : LiveNodes())
                node->clearBodyFlag(NX_BF_KINEMATIC);
            // A cloth without a material leaves as by removal, so its level can end.
            switch (material ? material->exploseType : 0) {
            case 3:
                flags |= GOF_DYING;
                SetGroup(kDyingGroup);
                // The particles pointer guards against starting a second set of bubbles.
                if (!particles && g_objectHooks.startAttachedParticles)
                    particles = g_objectHooks.startAttachedParticles("waterbubbles", &BubblePoint, this);
                break;
            case 4:
                flags |= GOF_DYING;
                SetGroup(kDyingGroup);
                break;
            case 5:
                // Freezing holds the nodes in place while the cloth shrinks.
                for (NxActor* node : LiveNodes())
                    node->raiseBodyFlag(NX_BF_FROZEN);
                flags |= GOF_SHRINKING;
                SetGroup(kDyingGroup);
                break;
            case 6:
                PostShatter();
                SetGroup(kDyingGroup);
                break;
            default:
                Remove();
                SetGroup(kDyingGroup);
                break;
            }
            // Energy stays below 1, so without a long timer the next update would score and drop a
            // prize again.
            deathTimer = 100000;
        }
    }
    CGrObject::Update(ms, dt);
}

// Callers change energy first; this then picks the texture, the sound and, at zero energy, the
// time of death. An instant hit skips the material's delay.
void CCloth::OnHit(bool instant)
{
    if (!material)
        return;
    // The frame follows the energy left: energy 3 shows frame 2, while energy 1 and 0 both show
    // frame 0.
    if (material->brickType == 4)
        textureFrame = std::max(0, energy - 1);
    else if (material->brickType == 3) {
        flags |= GOF_TEXTURE_ANIM;
        textureAnimTime = 0;
    }
    if (energy <= 0) {
        deathTimer = instant ? 0 : material->exploseDelay;
        PlaySoundPanned(material->deadSound.c_str());
        return;
    }
    PlaySoundPanned(material->hitSound.c_str());
}

void CCloth::OnContact(NxActor* other, std::uint32_t events)
{
    // Neighbouring nodes belong to the same object, so touches within the cloth are dropped here,
    // as are events other than the start of a touch.
    CGrObject* object = other ? CGrObject::FromUserData(other->userData) : nullptr;
    if (!object || object == this || !(events & NX_NOTIFY_ON_START_TOUCH))
        return;
    if (object->AsBrick()) {
        // As written: each side's track flag stops the other side.
        if (RidesTrack(*this)) {
            flags &= ~GOF_ON_TRACK;
            StopActor(object->actor);
        }
        if (RidesTrack(*object)) {
            object->flags &= ~GOF_ON_TRACK;
            StopActor(actor);
        }
        return;
    }
    switch (static_cast<ObjectType>(object->type)) {
    case ObjectType::Board:
        // Clearing the flag closes the gust block in Update, so the cloth lies still once it has
        // reached the board.
        flags &= ~kHasWind;
        gustInterval = 100000;
        wind = NxVec3{0, 0, 0};
        break;
    case ObjectType::Ball: {
        // A ball touching several nodes in one step is one hit.
        if (m_lastBall == other && m_lastBallStep == m_step)
            return;
        m_lastBall = other;
        m_lastBallStep = m_step;
        const bool powerful = object->HasFlag(GOF_POWERFUL);
        if (powerful) {
            energy = 0;
        } else if (object->HasFlag(GOF_SMALL)) {
            // A small ball does half a hit. The first sets GOF_SMALL on the cloth and only
            // triggers the hit response; the second clears it and takes a point. A cloth with
            // energy 2 needs four such hits.
            if (!HasFlag(GOF_SMALL)) {
                flags |= GOF_SMALL;
                OnHit(false);
                return;
            }
            flags &= ~GOF_SMALL;
            energy = std::max(0, energy - 1);
        } else {
            energy = std::max(0, energy - 1);
        }
        OnHit(powerful);
        break;
    }
    case ObjectType::Bullet: {
        // Type 1 costs one point, types 2 and 3 kill without delay, and other types trigger the
        // hit response but leave energy alone.
        const std::int32_t bulletType = static_cast<const CBullet*>(object)->bulletType;
        if (bulletType == 1) {
            energy = std::max(0, energy - 1);
            OnHit(false);
        } else if (bulletType == 2 || bulletType == 3) {
            energy = 0;
            OnHit(true);
        } else {
            OnHit(false);
        }
        break;
    }
    default:
        break;
    }
}

void CCloth::Remove()
{
    // One pending removal per node.
    for (NxActor* node : LiveNodes())
        g_commandQueue.PostRemoveActor(node, kMergeExclusive);
}

void CCloth::BreakJoints()
{
    // Joints are released once; later calls do nothing.
    if (flags & GOF_JOINTS_BROKEN)
        return;
    flags |= GOF_JOINTS_BROKEN;
    for (NxActor* node : LiveNodes())
        ReleaseActorJoints(node);
}

// All nodes shift by the same amount, so the cloth keeps its shape and its joints are not
// stretched.
void CCloth::MoveBy(float dx, float dy, float dz)
{
    const NxVec3 delta{dx, dy, dz};
    for (NxActor* node : LiveNodes())
        node->setGlobalPosition(node->getGlobalPosition() + delta);
}

// Turns only the wind, not the nodes. The old length is put back afterwards, so a matrix that
// scales cannot change the wind's strength; a zero result leaves the wind as it was.
void CCloth::Rotate(const NxMat33& m)
{
    const float length = wind.magnitude();
    // The wind as a row vector times the matrix.
    NxVec3 turned{wind.x * m(0, 0) + wind.y * m(1, 0) + wind.z * m(2, 0),
                  wind.x * m(0, 1) + wind.y * m(1, 1) + wind.z * m(2, 1),
                  wind.x * m(0, 2) + wind.y * m(1, 2) + wind.z * m(2, 2)};
    if (turned.magnitude() > 0.0f) {
        turned.setMagnitude(length);
        wind = turned;
    }
}

void CCloth::SetGroup(std::uint16_t group)
{
    for (NxActor* node : LiveNodes()) {
        // The physics library filters contact reports by actor group and collisions by shape
        // group, so both have to change together.
        node->setGroup(group);
        NxShape* const* shapes = node->getShapes();
        for (NxU32 i = node->getNbShapes(); i-- > 0;)
            shapes[i]->setGroup(group);
    }
}

void CCloth::SetMaterial(CMaterial* newMaterial)
{
    material = newMaterial;
    SetFlag(GOF_HAS_MATERIAL, material != nullptr);
    const float density = material ? material->density : 5.0f;
    const std::uint16_t index = material ? material->physicsIndex : 0;
    for (NxActor* node : LiveNodes()) {
        // A total mass of 0 tells the library to derive the mass from density. Static nodes have
        // no mass to update.
        if (node->isDynamic() && density > 0.0f)
            node->updateMassFromShapes(density, 0);
        NxShape* const* shapes = node->getShapes();
        for (NxU32 i = node->getNbShapes(); i-- > 0;)
            shapes[i]->setMaterial(index);
    }
    CBrick::OnMaterialSet();
}

void CCloth::SetFrozen(bool on)
{
    SetFlag(GOF_FROZEN, on);
    for (NxActor* node : LiveNodes()) {
        if (on) {
            node->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
            node->raiseBodyFlag(NX_BF_FROZEN);
            node->raiseBodyFlag(NX_BF_KINEMATIC);
        } else {
            node->clearBodyFlag(NX_BF_DISABLE_GRAVITY);
            node->clearBodyFlag(NX_BF_FROZEN);
            node->clearBodyFlag(NX_BF_KINEMATIC);
            node->setLinearDamping(0.0f);
            // This follows the clearing of the kinematic flag, since a kinematic body does not
            // move by its velocity. Thawed nodes start from rest.
            node->setLinearVelocity(NxVec3{0, 0, 0});
            // Zero inertia locks rotation in the physics layer.
            node->setMassSpaceInertiaTensor(NxVec3{0, 0, 0});
        }
    }
}
