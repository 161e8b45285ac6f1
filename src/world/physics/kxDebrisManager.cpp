/*
 * Spawns, ages and releases two kinds of short-lived sphere bodies: shrinking pieces and growing
 * blast spheres. Shatter splits a piece count over an actor's shape boxes and hands each box to
 * SpawnPieces, while AddBlast makes one sphere whose userData points at its record. Update then
 * advances both lists by the elapsed milliseconds, and contacts on a blast sphere come back
 * through m_report to OnBlastContact and Push. InitScene has to bind a scene first, since without
 * one nothing is spawned or updated; ReleaseAll drops that scene again.
 */
#include "world/physics/kxDebrisManager.h"

#include "foundation/GlobalOrder.h"
#include "foundation/RandomNumbers.h"
#include "world/physics/PhysicsHooks.h"

#include <algorithm>
#include <cmath>

kxDebrisManager g_debrisManager QVX_GLOBAL_ORDER(DebrisManager);

namespace {

constexpr NxReal kWakeCounter = 0.4f;
constexpr NxReal kAngularDamping = 0.05f;
constexpr NxU32 kSolverIterations = 4;
// A body needs some mass: a density of 0 (a blast of strength 0) gets this.
constexpr NxReal kLeastDensity = 0.01f;

// A random rotation from four uniform values, normalised (they are never all
// zero together but for a generator stuck at 0, which gives the identity).
NxMat33 RandomOrientation()
{
    NxQuat q(RandomFloat(0, 1), RandomFloat(0, 1), RandomFloat(0, 1), RandomFloat(0, 1));
    const NxReal length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length <= 0)
        return NxMat33();
    q = NxQuat(q.x / length, q.y / length, q.z / length, q.w / length);
    return NxMat33(q);
}

bool IsFiniteBox(const NxBounds3& box)
{
    return std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.min.z) &&
           std::isfinite(box.max.x) && std::isfinite(box.max.y) && std::isfinite(box.max.z) && !box.isEmpty();
}

} // namespace

void kxDebrisBlast::Push(NxActor* other, const NxVec3& point) const
{
    if (!callback)
        return;
    // Distance doesn't weaken the push: with the centre at the origin, a touch at (0, 0, 2) and
    // strength 50 give the force (0, 0, 50).
    NxVec3 direction = point - centre;
    direction.normalize();
    callback(other, point, direction * strength, userValue);
}

kxDebrisManager::kxDebrisManager() { m_report.SetCallback(&kxDebrisManager::OnBlastContact, this); }

kxDebrisManager::~kxDebrisManager() = default;

void kxDebrisManager::InitScene(NxPhysicsSDK* sdk, NxU16 blastGroup, const NxActorGroup* reportGroups,
                                NxU32 reportCount, NxU16 pieceGroup, const NxCollisionGroup* quietGroups,
                                NxU32 quietCount)
{
    m_sdk = sdk;
    if (m_sdk) {
        m_sdk->setGroupCollisionFlag(pieceGroup, pieceGroup, false);
        for (NxU32 i = quietGroups ? quietCount : 0; i-- > 0;)
            m_sdk->setGroupCollisionFlag(quietGroups[i], pieceGroup, false);
        // Removing first keeps a repeated InitScene from registering this listener twice.
        m_sdk->removeReleaseListener(this);
        m_sdk->addReleaseListener(this);
    }
    m_pieceGroup = pieceGroup;
    m_scene = m_sdk ? m_sdk->getScene(0) : nullptr;
    m_report.SetScene(m_sdk);
    m_blastGroup = blastGroup;
    // Has to follow SetScene, because SetGroupPairs returns without storing anything while the
    // report has no SDK.
    m_report.SetGroupPairs(reportGroups, reportCount, NX_NOTIFY_ON_START_TOUCH);
}

// Callers check m_scene beforehand and the result for null. The local descriptors are linked by
// pointer, so they have to live until createActor returns.
NxActor* kxDebrisManager::CreateSphereBody(const NxVec3& at, const NxMat33& orientation, float radius, float density,
                                           NxCollisionGroup group)
{
    NxSphereShapeDesc sphere;
    sphere.radius = radius;
    sphere.group = group;
    NxBodyDesc body;
    body.wakeUpCounter = kWakeCounter;
    body.angularDamping = kAngularDamping;
    body.solverIterationCount = kSolverIterations;
    NxActorDesc desc;
    desc.shapes.push_back(&sphere);
    desc.body = &body;
    desc.density = std::max(density, kLeastDensity);
    desc.globalPose = NxMat34(orientation, at);
    return m_scene->createActor(desc);
}

void kxDebrisManager::ReleaseActor(NxActor* actor)
{
    if (!actor || !m_scene || !m_scene->hasActor(actor))
        return;
    // If the release reaches onActorRelease, the flag makes that call return at once, so m_pieces
    // and m_blasts don't change while Update, ForEachPiece or ReleaseAll is walking them.
    m_releasing = true;
    m_scene->releaseActor(*actor);
    m_releasing = false;
}

void kxDebrisManager::onActorRelease(NxActor& actor)
{
    if (m_releasing)
        return;
    // Update and ForEachPiece follow piece.actor without asking the scene, so a record must not
    // outlive its actor.
    m_pieces.erase(std::remove_if(m_pieces.begin(), m_pieces.end(),
                                  [&](const kxDebrisPiece& p) { return p.actor == &actor; }),
                   m_pieces.end());
    auto blast = std::find_if(m_blasts.begin(), m_blasts.end(), [&](const auto& b) { return b->actor == &actor; });
    if (blast != m_blasts.end()) {
        m_report.QueueRemoval(&actor);
        m_blasts.erase(blast);
    }
}

void kxDebrisManager::OnBlastContact(NxActor* blastActor, NxActor* other, const NxVec3& point, void*)
{
    if (auto* blast = static_cast<const kxDebrisBlast*>(blastActor->userData))
        blast->Push(other, point);
}

void kxDebrisManager::AddBlast(const NxVec3& centre, float maxRadius, float strength, float growthSpeed,
                               kxDebrisBlast::Callback callback, std::uintptr_t userValue)
{
    if (!m_scene)
        return;
    // Starts at one hundredth of the full radius. The density follows the strength, so 50 gives 5.
    // The record's own radius and strength stay 0 until the first Update, so a contact before then
    // pushes with no force.
    NxActor* actor = CreateSphereBody(centre, NxMat33(), maxRadius * 0.01f, strength / 10.0f, m_blastGroup);
    if (!actor)
        return;
    // RegisterActor reads the actor's group to switch on the pair flags, so the group has to be
    // set before it.
    actor->setGroup(m_blastGroup);
    auto blast = std::make_unique<kxDebrisBlast>();
    blast->centre = centre;
    blast->maxRadius = maxRadius;
    blast->initialStrength = strength;
    blast->growthSpeed = growthSpeed;
    blast->actor = actor;
    blast->callback = callback;
    blast->userValue = userValue;
    actor->userData = blast.get();
    m_blasts.push_back(std::move(blast));
    actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    m_report.RegisterActor(actor, true);
}

void kxDebrisManager::SpawnPieces(const NxBounds3& box, int count, float size, std::int32_t lifetime,
                                  CSkinMesh* model, float speed, std::uintptr_t userValue)
{
    if (count <= 0 || !m_sdk || !m_scene)
        return;
    if (speed <= 0)
        speed = 10.0f;
    const NxVec3 centre = box.getCenter();
    for (int i = 0; i < count; ++i) {
        const NxVec3 at{RandomFloat(box.min.x, box.max.x), RandomFloat(box.min.y, box.max.y),
                        RandomFloat(box.min.z, box.max.z)};
        NxActor* actor = CreateSphereBody(at, RandomOrientation(), size, speed / 10.0f, m_pieceGroup);
        if (!actor)
            continue;
        // The height counts only in the normalising, since both branches set a vertical speed of
        // 0. An offset of (3, 4, 0) becomes (0.6, 0.8, 0), so at speed 10 the piece leaves along x
        // with up to about 6.
        NxVec3 d = at - centre;
        if (d.y < 0)
            d.y = 0;
        NxVec3 velocity;
        if (std::fabs(d.x) <= 0.0001f && std::fabs(d.y) <= 0.0001f && std::fabs(d.z) <= 0.0001f) {
            velocity = NxVec3{RandomFloat(-speed, speed), 0, RandomFloat(-speed, speed)};
        } else {
            d.normalize();
            velocity = NxVec3{d.x * RandomFloat(0, speed), 0, d.z * RandomFloat(0, speed)};
        }
        actor->setLinearVelocity(velocity);
        actor->setAngularVelocity(velocity);

        kxDebrisPiece piece;
        piece.actor = actor;
        // A lifetime of 0 or 1 leaves an empty range: the piece then lives
        // lifetime / 2 and at least 1 ms, so its fade never divides by 0.
        const std::int32_t shortest = std::max<std::int32_t>(lifetime / 2, 0);
        // For a lifetime of 1000 the shortest life is 500 and the random part is drawn from a
        // spread of 500, so the pieces of one burst don't all vanish together.
        const std::int32_t spread = lifetime - shortest;
        piece.total = std::max<std::int32_t>(
            1, shortest + (spread > 0 ? static_cast<std::int32_t>(RandomBelow(static_cast<std::uint32_t>(spread))) : 0));
        piece.remaining = piece.total;
        piece.size = size;
        piece.model = model;
        piece.userValue = userValue;
        m_pieces.push_back(piece);
    }
}

void kxDebrisManager::Shatter(NxActor* actor, int count, float size, std::int32_t lifetime, CSkinMesh* model,
                              float speed, std::uintptr_t userValue)
{
    if (!actor)
        return;
    const NxU32 shapeCount = actor->getNbShapes();
    // Needs more pieces than shapes: 3 shapes with a count of 3 spawn nothing.
    if (shapeCount == 0 || static_cast<int>(shapeCount) >= count)
        return;
    NxShape* const* shapes = actor->getShapes();
    std::vector<NxBounds3> boxes;
    std::vector<float> volumes;
    float total = 0;
    for (NxU32 i = shapeCount; i-- > 0;) {
        NxBounds3 box;
        shapes[i]->getWorldBounds(box);
        // A plane's box has no end: no pieces can be placed in it.
        if (!IsFiniteBox(box))
            continue;
        const NxVec3 e = box.max - box.min;
        const float volume = std::fabs(e.x * e.y * e.z);
        boxes.push_back(box);
        volumes.push_back(volume);
        total += volume;
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Flat boxes (no volume at all) share the pieces evenly instead.
        const float share = total > 0 && std::isfinite(total) ? volumes[i] / total : 1.0f / boxes.size();
        // Rounding and the minimum of 1 can take the sum past count: volumes 3 and 1 with a count
        // of 10 give 7.5 and 2.5, rounded to 8 and 3, so 11 pieces.
        const int pieces = std::max(1, static_cast<int>(std::lround(count * share)));
        SpawnPieces(boxes[i], pieces, size, lifetime, model, speed, userValue);
    }
}

void kxDebrisManager::Update(DWORD ms)
{
    if (!m_sdk || !m_scene)
        return;
    // Capped so that a huge ms can't turn negative in the signed step and lengthen lives.
    const auto step = static_cast<std::int32_t>(std::min<DWORD>(ms, 0x7FFFFFFF));
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        kxDebrisPiece& piece = m_pieces[i];
        if (piece.remaining > 0) {
            piece.remaining = std::max(0, piece.remaining - step);
            piece.fade = static_cast<float>(piece.remaining) / static_cast<float>(piece.total);
        } else {
            piece.fade = 0;
        }
        // A piece that runs out is released in this same pass, so a fade of 0 never reaches
        // setRadius. With size 0.5, total 800 and 400 left, fade is 0.5 and the radius 0.25.
        if (piece.remaining == 0) {
            ReleaseActor(piece.actor);
            continue;
        }
        if (piece.actor->getNbShapes() > 0 && piece.fade != 0)
            if (NxSphereShape* sphere = piece.actor->getShapes()[0]->isSphere())
                sphere->setRadius(piece.size * piece.fade);
        m_pieces[kept++] = piece;
    }
    m_pieces.resize(kept);

    for (auto it = m_blasts.begin(); it != m_blasts.end();) {
        kxDebrisBlast& blast = **it;
        blast.radius += blast.growthSpeed * static_cast<float>(ms) * 0.001f;
        if (blast.radius > blast.maxRadius) {
            // The report still holds this pointer, so it is queued there before the actor goes;
            // the record is erased last because the actor's userData points to it.
            m_report.QueueRemoval(blast.actor);
            ReleaseActor(blast.actor);
            it = m_blasts.erase(it);
            continue;
        }
        // Falls in a straight line as the sphere grows: radius 5 of 20 with initial strength 100
        // gives 75.
        blast.strength = blast.maxRadius > 0
                             ? (blast.maxRadius - blast.radius) / blast.maxRadius * blast.initialStrength
                             : 0.0f;
        if (blast.actor->getNbShapes() > 0)
            if (NxSphereShape* sphere = blast.actor->getShapes()[0]->isSphere())
                sphere->setRadius(blast.radius);
        blast.actor->moveGlobalPosition(
            blast.centre + NxVec3{RandomFloat(0, 1), RandomFloat(0, 1), RandomFloat(0, 1)});
        blast.actor->wakeUp(kWakeCounter);
        ++it;
    }
}

void kxDebrisManager::ForEachPiece(PieceCallback callback, void* userValue)
{
    if (!callback || m_pieces.empty() || !m_sdk || !m_scene)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        kxDebrisPiece& piece = m_pieces[i];
        piece.world = piece.actor->getGlobalPose();
        // The callback must not spawn pieces: push_back could move m_pieces while piece still
        // refers into it.
        if (!callback(piece, userValue)) {
            ReleaseActor(piece.actor);
            continue;
        }
        m_pieces[kept++] = piece;
    }
    m_pieces.resize(kept);
}

void kxDebrisManager::ReleaseAll()
{
    if (!m_sdk || !m_scene)
        return;
    for (const kxDebrisPiece& piece : m_pieces)
        ReleaseActor(piece.actor);
    for (const auto& blast : m_blasts)
        ReleaseActor(blast->actor);
    m_pieces.clear();
    m_blasts.clear();
    // With m_scene null, later calls do nothing until InitScene binds again, and a second
    // ReleaseAll returns at once.
    m_scene = nullptr;
    m_report.SetScene(nullptr);
    m_sdk->removeReleaseListener(this);
}

void OnBlastPush(NxActor* actor, const NxVec3& point, const NxVec3& force, std::uintptr_t)
{
    // The hook takes the force before the point, the other way round from this callback; with no
    // hook set, the push is dropped.
    if (g_physicsWorldHooks.postForceAtPosition)
        g_physicsWorldHooks.postForceAtPosition(actor, force, point, NX_SMOOTH_IMPULSE);
}
