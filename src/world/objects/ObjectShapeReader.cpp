// The Shapes element of an object: one shape per child, made into one actor
// at the object's pose.
#include "world/objects/ObjectFileAttributes.h"
#include "world/objects/ObjectFileReader.h"

#include "platform/physics/NxScene.h"
#include "platform/runtime/FileSystem.h"
#include "world/physics/CNxMeshManager.h"
#include "world/physics/PhysicsScene.h"

#include <tinyxml.h>

#include <cmath>
#include <memory>

namespace {

// Below this length a quaternion has no direction to keep.
constexpr float kShortestQuaternion = 1e-6f;

struct ShapeRead {
    std::unique_ptr<NxShapeDesc> desc;
    // Only these kinds take the trigger flags; any trigger makes the actor static.
    bool canTrigger = false;
};

// Bad values do not stop the build: they are recorded in a, and the descriptor comes back anyway,
// so the caller must test a.Bad() before using it. A null desc means only that the tag names no
// known shape.
ShapeRead MakeShape(const std::string& tag, ObjectAttributes& a)
{
    ShapeRead out;
    if (tag == "plane") {
        auto plane = std::make_unique<NxPlaneShapeDesc>();
        plane->normal = NxVec3{a.Real("nx", 0), a.Real("ny", 1), a.Real("nz", 0)};
        plane->d = a.Real("distance", 0);
        out.desc = std::move(plane);
        out.canTrigger = true;
    } else if (tag == "box") {
        auto box = std::make_unique<NxBoxShapeDesc>();
        float size[3] = {2, 2, 2};
        a.Reals("dimensions", size, 3);
        // Reals accepts zero and negative numbers, so a box needs this check of its own.
        // Components the text leaves out stay 2, and the descriptor takes half sizes: "4 2 6"
        // becomes (2, 1, 3), and "4" alone becomes (2, 1, 1).
        if (!(size[0] > 0 && size[1] > 0 && size[2] > 0))
            a.Refuse("dimensions");
        box->dimensions = NxVec3{size[0], size[1], size[2]} * 0.5f;
        out.desc = std::move(box);
        out.canTrigger = true;
    } else if (tag == "sphere") {
        auto sphere = std::make_unique<NxSphereShapeDesc>();
        sphere->radius = a.Positive("radius", 1);
        out.desc = std::move(sphere);
        out.canTrigger = true;
    } else if (tag == "capsule") {
        auto capsule = std::make_unique<NxCapsuleShapeDesc>();
        capsule->radius = a.Positive("radius", 1);
        capsule->height = a.Real("height", 1);
        // Zero is a valid height here, which is why it is read with Real and not with Positive.
        if (capsule->height < 0)
            a.Refuse("height");
        out.desc = std::move(capsule);
        out.canTrigger = true;
    } else if (tag == "convex") {
        auto convex = std::make_unique<NxConvexShapeDesc>();
        const char* name = a.Text("data", "");
        // A refused name never reaches the mesh manager; the mark left in a makes ReadShapes drop
        // the whole object.
        if (!qvx::IsSafeRelativePath(name))
            a.Refuse("data");
        else
            convex->meshData = g_convexMeshManager.GetConvexMesh(g_NxPhysicsSDK, name);
        out.desc = std::move(convex);
    }
    return out;
}

} // namespace

NxMat33 RotationFromQuaternion(float x, float y, float z, float w)
{
    NxMat33 m;
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    // m is still the identity here, and returning it avoids a division by a length near zero.
    if (!std::isfinite(length) || length < kShortestQuaternion)
        return m;
    // Scaling to unit length first lets a file give any multiple of a quaternion: (0, 0, 2, 2)
    // becomes z = w = 0.707, whose rows are (0, -1, 0), (1, 0, 0), (0, 0, 1), a quarter turn about
    // z.
    x /= length, y /= length, z /= length, w /= length;
    m.setRow(0, NxVec3{1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * z * w, 2 * x * z + 2 * y * w});
    m.setRow(1, NxVec3{2 * x * y + 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * x * w});
    m.setRow(2, NxVec3{2 * x * z - 2 * y * w, 2 * y * z + 2 * x * w, 1 - 2 * x * x - 2 * y * y});
    return m;
}

NxActor* ReadShapes(const TiXmlElement* element, const NxVec3& position, const NxMat33& rotation,
                    NxMaterialIndex materialIndex, NxReal density)
{
    if (!element)
        return nullptr;
    ObjectAttributes attributes(*element);
    const int rotFrozen = attributes.Int("rotfrozen", 0);
    const int disableGravity = attributes.Int("disableGravity", 0);
    if (attributes.Bad()) {
        LogObjectFileProblem("bad number " + attributes.Problem());
        return nullptr;
    }

    // These pointers own the descriptors, while the actor descriptor below borrows them raw, so
    // the vector has to live until createActor returns. An early return frees whatever was
    // collected.
    std::vector<std::unique_ptr<NxShapeDesc>> shapes;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& tag = child->ValueStr();
        if (tag == "pmap")
            continue;
        ObjectAttributes a(*child);
        ShapeRead shape = MakeShape(tag, a);
        if (!shape.desc) {
            LogObjectFileProblem("ignores the shape element " + tag);
            continue;
        }
        if (a.Has("rotation")) {
            float q[4] = {0, 0, 0, 1};
            a.Reals("rotation", q, 4);
            shape.desc->localPose.M = RotationFromQuaternion(q[0], q[1], q[2], q[3]);
        }
        shape.desc->localPose.t = a.Vector("translation", NxVec3{0, 0, 0});
        const int trigger = a.Int("trigger", 0);
        // Tested only after the last attribute is read, so one check covers the shape's own
        // values, its pose and its trigger. One bad shape gives up the whole object, whereas an
        // unknown element is merely skipped.
        if (a.Bad()) {
            LogObjectFileProblem("bad shape " + a.Problem());
            return nullptr;
        }
        shape.desc->materialIndex = materialIndex;
        if (trigger != 0) {
            if (shape.canTrigger)
                shape.desc->shapeFlags |= NX_TRIGGER_ENABLE;
            // This overwrites the parameter, so a single trigger anywhere in the list leaves the
            // density at 0 for the whole actor, whatever the order of the shapes.
            density = 0;
        }
        shapes.push_back(std::move(shape.desc));
    }

    NxActorDesc desc;
    NxBodyDesc body;
    for (const auto& shape : shapes)
        desc.shapes.push_back(shape.get());
    desc.globalPose.M = rotation;
    desc.globalPose.t = position;
    // Without a body the actor is static, so both fields are left unset for density 0. The body is
    // a local that desc points to, and it must outlive the createActor call.
    if (density != 0) {
        desc.density = density;
        desc.body = &body;
    }
    // No scene and no shapes both end in the null branch; a missing scene is logged as a refusal
    // by the scene.
    NxActor* actor = g_NxScene && !shapes.empty() ? g_NxScene->createActor(desc) : nullptr;
    if (!actor) {
        LogObjectFileProblem(shapes.empty() ? "an object without shapes" : "the physics scene refused the shapes");
        return nullptr;
    }
    if (rotFrozen) {
        actor->raiseBodyFlag(NX_BF_FROZEN_ROT);
        actor->setAngularDamping(0.5f);
    }
    if (disableGravity)
        actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    return actor;
}
