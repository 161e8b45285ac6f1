// The SDK object: scenes, meshes, parameters and the SDK-wide tables.
#include <algorithm>

#include "platform/physics/NxBackend.h"
#include "platform/physics/NxPhysicsSDK.h"

NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator*, NxUserOutputStream*)
{
    // Only the upper 16 bits must match, so versions that differ in the lower half are accepted.
    // The allocator and output stream are ignored.
    if ((sdkVersion >> 16) != (NX_PHYSICS_SDK_VERSION >> 16))
        return nullptr;
    NxInstallBulletCallbacks();
    return new NxPhysicsSDK();
}

NxPhysicsSDK::NxPhysicsSDK()
{
    // Every bit is set, so each group also collides with itself by default.
    std::fill(std::begin(m_collisionMask), std::end(m_collisionMask), 0xffffffffu);
}

NxPhysicsSDK::~NxPhysicsSDK()
{
    // Scenes go before meshes because their shapes may still use the meshes. The loop ends because
    // releaseScene removes the scene from the list.
    while (!m_scenes.empty())
        releaseScene(*m_scenes.back());
    m_convexMeshes.clear();
    m_triangleMeshes.clear();
}

void NxPhysicsSDK::release()
{
    // The object must have come from new, as NxCreatePhysicsSDK makes it, and no pointer to it may
    // be used afterwards.
    delete this;
}

void NxPhysicsSDK::setParameter(NxParameter parameter, NxReal value)
{
    if (parameter < NX_PARAMS_NUM_VALUES)
        m_parameters[parameter] = value;
}

NxReal NxPhysicsSDK::getParameter(NxParameter parameter) const
{
    return parameter < NX_PARAMS_NUM_VALUES ? m_parameters[parameter] : 0;
}

NxScene* NxPhysicsSDK::createScene(const NxSceneDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    auto scene = std::make_unique<NxScene>(*this, desc);
    // A scene that failed to set itself up is destroyed here by its unique_ptr and never enters
    // the list.
    if (!scene->valid())
        return nullptr;
    m_scenes.push_back(std::move(scene));
    return m_scenes.back().get();
}

void NxPhysicsSDK::releaseScene(NxScene& scene)
{
    auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == m_scenes.end())
        return;
    scene.releaseAll();
    // Searched again because any change to m_scenes during releaseAll would invalidate the first
    // iterator.
    it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it != m_scenes.end())
        m_scenes.erase(it);
}

void NxPhysicsSDK::setGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2, bool enable)
{
    // Larger group numbers would index past the table and shift a 32-bit value too far.
    if (group1 >= 32 || group2 >= 32)
        return;
    if (enable) {
        // Both directions are written, so the table stays symmetric and a lookup needs one side
        // only. Disabling 3 and 5 clears bit 5 of entry 3 and bit 3 of entry 5.
        m_collisionMask[group1] |= 1u << group2;
        m_collisionMask[group2] |= 1u << group1;
    } else {
        m_collisionMask[group1] &= ~(1u << group2);
        m_collisionMask[group2] &= ~(1u << group1);
    }
}

bool NxPhysicsSDK::getGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2) const
{
    if (group1 >= 32 || group2 >= 32)
        return false;
    return (m_collisionMask[group1] >> group2) & 1u;
}

void NxPhysicsSDK::setActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2, NxU32 flags)
{
    // The smaller group comes first, so (7, 2) and (2, 7) share one entry. Zero flags erase the
    // entry, and a missing entry reads back as 0.
    auto key = group1 < group2 ? std::make_pair(group1, group2) : std::make_pair(group2, group1);
    if (flags)
        m_groupPairFlags[key] = flags;
    else
        m_groupPairFlags.erase(key);
}

NxU32 NxPhysicsSDK::getActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2) const
{
    auto key = group1 < group2 ? std::make_pair(group1, group2) : std::make_pair(group2, group1);
    auto it = m_groupPairFlags.find(key);
    return it == m_groupPairFlags.end() ? 0 : it->second;
}

void NxPhysicsSDK::releaseConvexMesh(NxConvexMesh& mesh)
{
    auto it = std::find_if(m_convexMeshes.begin(), m_convexMeshes.end(), [&](const auto& m) { return m.get() == &mesh; });
    // A mesh still used by shapes stays alive and the call does nothing; it has to be repeated
    // once they are gone. The count is read only after the mesh is found in this SDK's list.
    if (it != m_convexMeshes.end() && mesh.getReferenceCount() == 0)
        m_convexMeshes.erase(it);
}

void NxPhysicsSDK::releaseTriangleMesh(NxTriangleMesh& mesh)
{
    auto it =
        std::find_if(m_triangleMeshes.begin(), m_triangleMeshes.end(), [&](const auto& m) { return m.get() == &mesh; });
    if (it != m_triangleMeshes.end() && mesh.getReferenceCount() == 0)
        m_triangleMeshes.erase(it);
}

void NxPhysicsSDK::addReleaseListener(NxReleaseListener* listener)
{
    // Null and repeated listeners are ignored, so each one is called once per release.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void NxPhysicsSDK::removeReleaseListener(NxReleaseListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void NxPhysicsSDK::notifyActorRelease(NxActor& actor)
{
    // Iterates over a copy, so a callback may add or remove listeners. One removed during the
    // round is still called from the copy, so it must stay alive until the round ends.
    for (NxReleaseListener* l : std::vector<NxReleaseListener*>(m_listeners))
        l->onActorRelease(actor);
}

void NxPhysicsSDK::notifyJointRelease(NxJoint& joint)
{
    for (NxReleaseListener* l : std::vector<NxReleaseListener*>(m_listeners))
        l->onJointRelease(joint);
}
