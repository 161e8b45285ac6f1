#pragma once
// The SDK object: scenes, meshes, parameters, and the two tables that hold for
// every scene: which collision groups collide (32 x 32, all by default) and
// which actor-group pairs report contacts.
#include <map>
#include <memory>
#include <vector>

#include "platform/physics/NxMeshDesc.h"
#include "platform/physics/NxScene.h"

class NxPhysicsSDK {
public:
    // Releases every scene (and so every actor and joint) and every mesh.
    void release();

    void setParameter(NxParameter parameter, NxReal value);
    NxReal getParameter(NxParameter parameter) const;

    NxScene* createScene(const NxSceneDesc& desc);
    void releaseScene(NxScene& scene);
    NxU32 getNbScenes() const { return NxU32(m_scenes.size()); }
    NxScene* getScene(NxU32 index) const { return index < m_scenes.size() ? m_scenes[index].get() : nullptr; }

    void setGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2, bool enable);
    bool getGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2) const;
    // The groups a group collides with, one bit each.
    NxU32 getGroupCollisionMask(NxCollisionGroup group) const { return group < 32 ? m_collisionMask[group] : 0; }
    // A later call for the same pair replaces the earlier flags.
    void setActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2, NxU32 flags);
    NxU32 getActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2) const;

    // Meshes from cooked streams; null when the stream holds no valid mesh.
    NxConvexMesh* createConvexMesh(const NxStream& stream);
    void releaseConvexMesh(NxConvexMesh& mesh);
    NxU32 getNbConvexMeshes() const { return NxU32(m_convexMeshes.size()); }
    NxTriangleMesh* createTriangleMesh(const NxStream& stream);
    void releaseTriangleMesh(NxTriangleMesh& mesh);
    NxU32 getNbTriangleMeshes() const { return NxU32(m_triangleMeshes.size()); }

    void addReleaseListener(NxReleaseListener* listener);
    void removeReleaseListener(NxReleaseListener* listener);

    // Layer internals.
    NxPhysicsSDK();
    ~NxPhysicsSDK();
    NxU32 nextSerial() { return ++m_serial; }
    void notifyActorRelease(NxActor& actor);
    void notifyJointRelease(NxJoint& joint);

private:
    NxReal m_parameters[NX_PARAMS_NUM_VALUES] = {};
    NxU32 m_collisionMask[32];
    std::map<std::pair<NxActorGroup, NxActorGroup>, NxU32> m_groupPairFlags; // smaller group first
    std::vector<std::unique_ptr<NxScene>> m_scenes;
    std::vector<std::unique_ptr<NxConvexMesh>> m_convexMeshes;
    std::vector<std::unique_ptr<NxTriangleMesh>> m_triangleMeshes;
    std::vector<NxReleaseListener*> m_listeners;
    NxU32 m_serial = 0;
};

class NxUserAllocator;
class NxUserOutputStream;

// Null when the version's major and minor numbers are not this layer's.
// release() frees the object.
NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator* allocator = nullptr,
                                 NxUserOutputStream* outputStream = nullptr);
