#pragma once
// The user callback interfaces of a scene: contact reports per actor pair,
// trigger reports per shape pair, joint breaks, entity reports of overlap
// queries, and the layer's release listener.
#include <vector>

#include "platform/physics/NxFlags.h"

class NxActor;
class NxShape;
class NxJoint;

// The contact points of one actor pair in one report, shape pair by shape
// pair. Each shape pair holds one patch (one normal) with its points.
struct NxContactPoint {
    NxVec3 point;
    NxReal separation = 0; // negative when penetrating
    NxReal normalForce = 0;
};

struct NxContactShapePair {
    NxShape* shapes[2] = {nullptr, nullptr};
    NxVec3 normal; // from shapes[1] towards shapes[0]
    std::vector<NxContactPoint> points;
};

struct NxContactStreamData {
    std::vector<NxContactShapePair> pairs;
};
using NxConstContactStream = const NxContactStreamData*;

struct NxContactPair {
    NxActor* actors[2] = {nullptr, nullptr};
    NxConstContactStream stream = nullptr;
    NxVec3 sumNormalForce;
    NxVec3 sumFrictionForce;
    bool isDeletedActor[2] = {false, false};
};

// Walks a contact stream: shape pairs, then patches, then points.
class NxContactStreamIterator {
public:
    explicit NxContactStreamIterator(NxConstContactStream stream) : m_stream(stream) {}

    bool goNextPair();
    NxShape* getShape(NxU32 index) const;
    NxU32 getNumPairs() const { return m_stream ? NxU32(m_stream->pairs.size()) : 0; }
    NxU32 getNumPatches() const { return pair() ? 1 : 0; }
    NxU32 getNumPatchesRemaining() const;
    bool goNextPatch();
    const NxVec3& getPatchNormal() const;
    NxU32 getNumPoints() const;
    NxU32 getNumPointsRemaining() const;
    bool goNextPoint();
    const NxVec3& getPoint() const;
    NxReal getSeparation() const;
    NxReal getPointNormalForce() const;

private:
    const NxContactShapePair* pair() const;
    const NxContactPoint* point() const;

    NxConstContactStream m_stream;
    int m_pair = -1;
    int m_patch = -1;
    int m_point = -1;
};

class NxUserContactReport {
public:
    virtual ~NxUserContactReport() = default;
    virtual void onContactNotify(NxContactPair& pair, NxU32 events) = 0;
};

class NxUserTriggerReport {
public:
    virtual ~NxUserTriggerReport() = default;
    virtual void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) = 0;
};

class NxUserNotify {
public:
    virtual ~NxUserNotify() = default;
    // Returning true releases the broken joint; otherwise it stays, broken.
    virtual bool onJointBreak(NxReal breakingImpulse, NxJoint& brokenJoint) = 0;
};

template <class T>
class NxUserEntityReport {
public:
    virtual ~NxUserEntityReport() = default;
    // Returning false ends the query.
    virtual bool onEvent(NxU32 nbEntities, T* entities) = 0;
};

// Told of every actor and joint just before it is released (by a call, with
// its actor, with its scene, or with the SDK), so that whatever keeps it can
// forget it. Registered on the SDK.
class NxReleaseListener {
public:
    virtual ~NxReleaseListener() = default;
    virtual void onActorRelease(NxActor& actor) = 0;
    virtual void onJointRelease(NxJoint& joint) = 0;
};

struct NxRaycastHit {
    NxShape* shape = nullptr;
    NxVec3 worldImpact;
    NxVec3 worldNormal;
    NxU32 faceID = 0;
    NxReal distance = 0;
    NxReal u = 0, v = 0;
    NxU32 materialIndex = 0;
    NxU32 flags = 0;
};
