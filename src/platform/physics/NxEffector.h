#pragma once
// The spring-and-damper effector: a force along the line between a point of
// each of two bodies, growing linearly from the relaxed distance to the
// saturation distances (spring) and with the closing or opening speed up to
// the saturation speeds (damper), each side capped by its maximum force.
#include "platform/physics/NxFlags.h"

class NxActor;
class NxScene;

struct NxSpringAndDamperEffectorDesc {
    NxActor* body1 = nullptr;
    NxActor* body2 = nullptr;
    NxVec3 pos1;  // world points at creation
    NxVec3 pos2;
    NxReal springDistCompressSaturate = 0;
    NxReal springDistRelaxed = 0;
    NxReal springDistStretchSaturate = 0;
    NxReal springMaxCompressForce = 0;
    NxReal springMaxStretchForce = 0;
    NxReal damperVelCompressSaturate = 0;
    NxReal damperVelStretchSaturate = 0;
    NxReal damperMaxCompressForce = 0;
    NxReal damperMaxStretchForce = 0;

    void setToDefault() { *this = NxSpringAndDamperEffectorDesc(); }
    bool isValid() const;
};

class NxSpringAndDamperEffector {
public:
    NxScene& getScene() const { return *m_scene; }
    // Null bodies are allowed (the world); the points are world points now.
    void setBodies(NxActor* body1, const NxVec3& global1, NxActor* body2, const NxVec3& global2);
    void setLinearSpring(NxReal distCompressSaturate, NxReal distRelaxed, NxReal distStretchSaturate,
                         NxReal maxCompressForce, NxReal maxStretchForce);
    void getLinearSpring(NxReal& distCompressSaturate, NxReal& distRelaxed, NxReal& distStretchSaturate,
                         NxReal& maxCompressForce, NxReal& maxStretchForce) const;
    void setLinearDamper(NxReal velCompressSaturate, NxReal velStretchSaturate,
                         NxReal maxCompressForce, NxReal maxStretchForce);
    void getLinearDamper(NxReal& velCompressSaturate, NxReal& velStretchSaturate,
                         NxReal& maxCompressForce, NxReal& maxStretchForce) const;
    void saveToDesc(NxSpringAndDamperEffectorDesc& desc) const;
    NxActor* getBody(int index) const { return index == 0 ? m_body1 : m_body2; }

    void* userData = nullptr;

    // Layer internals.
    NxSpringAndDamperEffector(NxScene& scene, const NxSpringAndDamperEffectorDesc& desc);
    // The force along the line for the current distance and speed (positive pushes apart).
    NxReal computeForce(NxReal distance, NxReal speed) const;
    void apply();
    const NxVec3& localPoint(int index) const { return index == 0 ? m_local1 : m_local2; }

private:
    NxScene* m_scene;
    NxActor* m_body1 = nullptr;
    NxActor* m_body2 = nullptr;
    NxVec3 m_local1, m_local2; // in the actor frames (world for a null body)
    NxSpringAndDamperEffectorDesc m_desc;
};
