// Writing the scene as a level file.
#include "world/objects/LevelFile.h"

#include "foundation/DiagnosticLog.h"
#include "platform/physics/NxDescImages.h"
#include "platform/physics/NxPhysics.h"
#include "platform/runtime/BinaryIO.h"
#include "platform/runtime/FileSystem.h"
#include "world/objects/CGrObject.h"
#include "world/objects/ObjectFactory.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/CNxMeshManager.h"
#include "world/physics/PhysicsScene.h"
#include "world/physics/TrackRiders.h"

#include <memory>
#include <vector>

// Shared by the save and load code. Both test the tracks member before using it, so a scene
// without a track manager still saves and loads.
LevelFileHooks g_levelFileHooks;
// Set by LoadLevelFile only after a level has been read completely; a failed load leaves the old
// value in place.
DWORD g_levelStartTime = 0;
std::int32_t g_diamondsCollected = 0;

namespace {

// The descriptor a shape was made from, and the name of its mesh.
std::unique_ptr<NxShapeDesc> SavedShapeDesc(NxShape& shape, std::string& meshName)
{
    // The matching isX() call gives the typed shape whose saveToDesc fills the descriptor. A type
    // outside these six returns null, which makes WriteShapeRecord fail and with it the whole
    // save.
    switch (shape.getType()) {
    case NX_SHAPE_PLANE: {
        auto d = std::make_unique<NxPlaneShapeDesc>();
        shape.isPlane()->saveToDesc(*d);
        return d;
    }
    case NX_SHAPE_SPHERE: {
        auto d = std::make_unique<NxSphereShapeDesc>();
        shape.isSphere()->saveToDesc(*d);
        return d;
    }
    case NX_SHAPE_BOX: {
        auto d = std::make_unique<NxBoxShapeDesc>();
        shape.isBox()->saveToDesc(*d);
        return d;
    }
    case NX_SHAPE_CAPSULE: {
        auto d = std::make_unique<NxCapsuleShapeDesc>();
        shape.isCapsule()->saveToDesc(*d);
        return d;
    }
    case NX_SHAPE_CONVEX: {
        auto d = std::make_unique<NxConvexShapeDesc>();
        shape.isConvexMesh()->saveToDesc(*d);
        // meshData is a pointer and means nothing in a file, so the mesh goes out by name;
        // ReadShapeRecord asks the same manager for it by that name.
        meshName = g_convexMeshManager.GetMeshName(d->meshData);
        return d;
    }
    case NX_SHAPE_MESH: {
        auto d = std::make_unique<NxTriangleMeshShapeDesc>();
        shape.isTriangleMesh()->saveToDesc(*d);
        meshName = g_triangleMeshManager.GetMeshName(d->meshData);
        return d;
    }
    default: return nullptr;
    }
}

// The object an actor's record stands for: its primary actor is this one and
// the reader can make its class again from the type code.
CGrObject* RecordedObject(NxActor* actor)
{
    CGrObject* object = CGrObject::FromUserData(actor->userData);
    // Keeps one record per object: an object with several actors, such as a cloth, is recorded
    // through its primary actor and its other actors are passed over here.
    if (!object || object->actor != actor)
        return nullptr;
    // The loader makes objects through CreateObjectByType, which gives null for "none" and
    // "robot", and a null object there fails the entire load. Such objects are therefore left out
    // of the file.
    if (object->type == static_cast<std::int32_t>(ObjectType::Explose) || !KeywordOfType(object->type) ||
        std::string(KeywordOfType(object->type)) == "none" || std::string(KeywordOfType(object->type)) == "robot")
        return nullptr;
    return object;
}

// The order of type, image and mesh name must match ReadShapeRecord, which picks the image size by
// type and expects a name only for convex and mesh shapes.
bool WriteShapeRecord(qvx::BinaryWriter& file, NxShape& shape)
{
    std::string meshName;
    std::unique_ptr<NxShapeDesc> desc = SavedShapeDesc(shape, meshName);
    if (!desc)
        return false;
    file.WriteI32(static_cast<std::int32_t>(desc->getType()));
    NxWriteShapeImage(file, *desc);
    if (desc->getType() == NX_SHAPE_CONVEX || desc->getType() == NX_SHAPE_MESH)
        WriteString(file, meshName);
    return file.Ok();
}

// Without an object the record says so, and none follows it.
bool WriteActorRecord(qvx::BinaryWriter& file, NxActor* actor, CGrObject* object)
{
    NxActorDesc desc;
    actor->saveToDesc(desc);
    NxWriteActorImage(file, desc, object != nullptr);
    NxBodyDesc body;
    // False for a static actor, which then gets flag byte 0 and no body image; the reader accepts
    // only 0 or 1 here.
    const bool dynamic = actor->saveBodyToDesc(body);
    file.WriteU8(dynamic ? 1 : 0);
    if (dynamic)
        NxWriteBodyImage(file, body);
    const NxU32 shapeCount = actor->getNbShapes();
    file.WriteI32(static_cast<std::int32_t>(shapeCount));
    for (NxU32 i = 0; i < shapeCount; ++i)
        if (!WriteShapeRecord(file, *actor->getShapes()[i]))
            return false;
    return (!object || object->Save(file)) && file.Ok();
}

bool WriteJointRecord(qvx::BinaryWriter& file, NxJoint& joint)
{
    NxActor* a0 = nullptr;
    NxActor* a1 = nullptr;
    joint.getActors(&a0, &a1);
    const std::int32_t id0 = GetObjectIdOfActor(a0);
    const std::int32_t id1 = GetObjectIdOfActor(a1);
    file.WriteI32(id0);
    file.WriteI32(id1);
    // Two zero ids end the record after its 8 bytes, and the reader stops at the same point. With
    // ids 5 and 0 the record goes on, and the reader leaves the second actor null.
    if (id0 == 0 && id1 == 0)
        return file.Ok();
    file.WriteI32(static_cast<std::int32_t>(joint.getType()));
    // A D6 joint ends after its type code; the reader knows that type has no image and skips the
    // joint.
    if (joint.getType() != NX_JOINT_D6)
        NxWriteJointImage(file, joint.getDesc());
    return file.Ok();
}

} // namespace

bool WriteString(qvx::BinaryWriter& file, const std::string& text) { return file.WriteString32(text); }

// Written without an object because ReadLevelActor refuses a record that carries one.
bool WriteLevelActor(qvx::BinaryWriter& file, NxActor* actor) { return actor && WriteActorRecord(file, actor, nullptr); }

bool WriteLevel(qvx::BinaryWriter& file)
{
    if (!g_NxScene)
        return false;
    file.WriteBytes(kLevelFileHeader, kLevelHeaderSize);
    NxVec3 gravity;
    g_NxScene->getGravity(gravity);
    file.WriteF32(gravity.x);
    file.WriteF32(gravity.y);
    file.WriteF32(gravity.z);

    // The count covers every actor the records bring back, a cloth's nodes too.
    std::vector<std::pair<NxActor*, CGrObject*>> records;
    // Records are collected first because the count precedes them. Three bricks and a cloth of 12
    // node actors give 4 records but a count of 15; the reader takes 12 off for the cloth and 1
    // for each brick, and stops at 0.
    std::int32_t count = 0;
    NxActor** actors = g_NxScene->getActors();
    for (NxU32 i = 0, n = g_NxScene->getNbActors(); i < n; ++i) {
        if (CGrObject* object = RecordedObject(actors[i])) {
            records.emplace_back(actors[i], object);
            count += object->actors.size() >= 2 ? static_cast<std::int32_t>(object->actors.size()) : 1;
        }
    }
    file.WriteI32(count);
    for (auto& [actor, object] : records)
        if (!WriteActorRecord(file, actor, object))
            return false;

    // Comes after the actors so that the loader sets the id counter once its objects exist,
    // whatever making them did to it.
    file.WriteI32(g_nextObjectId);
    // Counts every joint, including those whose record is only two zero ids, since each of them
    // still has a record to read.
    file.WriteI32(static_cast<std::int32_t>(g_NxScene->getNbJoints()));
    // The scene itself holds the position of the joint walk, so it has to be rewound or joints
    // already visited would be missing from the file.
    g_NxScene->resetJointIterator();
    while (NxJoint* joint = g_NxScene->getNextJoint())
        if (!WriteJointRecord(file, *joint))
            return false;

    if (g_levelFileHooks.tracks)
        return WriteLevelTrackBlocks(*g_levelFileHooks.tracks, file) && file.Ok();
    // No tracks: two empty blocks, as an empty manager writes them.
    file.WriteI32(0);
    file.WriteI32(0);
    return file.Ok();
}

HRESULT SaveLevelFile(const char* path)
{
    if (!path || !*path)
        return E_FAIL;
    std::vector<std::uint8_t> bytes;
    // The level is built in memory first, so a scene that cannot be written never touches the file
    // at path.
    qvx::BinaryWriter writer(bytes);
    if (!WriteLevel(writer)) {
        LogDiagnostic(std::string("level file ") + path + ": the scene could not be written");
        return E_FAIL;
    }
    if (!qvx::SaveFileAtomic(path, bytes.data(), bytes.size())) {
        LogDiagnostic(std::string("level file ") + path + ": could not be saved");
        return E_FAIL;
    }
    return S_OK;
}
