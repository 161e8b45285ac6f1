#pragma once
// Actors of one shape, for the tests of the physics layer and the layers above it.
#include "platform/physics/NxPhysics.h"

namespace qvxphysics {

// An actor of the shape at a position: a dynamic one gets a body of unit
// density, a static one none. Null when the scene refuses it.
inline NxActor* CreateShapeActor(NxScene& scene, NxShapeDesc& shape, const NxVec3& at, bool dynamic,
                                 void* userData = nullptr, NxActorGroup group = 0)
{
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.body = dynamic ? &body : nullptr;
    desc.density = 1;
    desc.globalPose.t = at;
    desc.userData = userData;
    desc.group = group;
    return scene.createActor(desc);
}

} // namespace qvxphysics
