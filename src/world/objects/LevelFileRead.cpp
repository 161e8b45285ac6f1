// Reading a level file into a fresh scene, and the whole level load around it.
#include "world/objects/LevelFile.h"

#include "foundation/DiagnosticLog.h"
#include "platform/physics/NxDescImages.h"
#include "platform/physics/NxPhysics.h"
#include "platform/runtime/BinaryIO.h"
#include "platform/runtime/FileSystem.h"
#include "tracks/kxTrackManager.h"
#include "world/levels/CMaterialManager.h"
#include "world/objects/CGrObject.h"
#include "world/objects/ObjectFactory.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/PrizeDrops.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/CNxMeshManager.h"
#include "world/physics/PhysicsScene.h"
#include "world/physics/TrackRiders.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const NxVec3 kDefaultGravity{0, -9.8f, 0};
const char kMaterialsFile[] = "Data/Materials/materials.xml";

// The fewest bytes an actor record can take (a static actor without shapes
// or object), a shape record and a joint record: counts are checked with them.
constexpr std::uint64_t kMinActorRecord = NX_ACTOR_IMAGE_SIZE + 1 + 4;
constexpr std::uint64_t kMinShapeRecord = 4 + 92;
constexpr std::uint64_t kMinJointRecord = 8;

// The first failure of a read: what went wrong, for the log line.
class LevelReader {
public:
    LevelReader(qvx::BinaryReader& in, const char* name) : m_in(in), m_name(name ? name : "") {}

    bool Fail(const char* why)
    {
        if (m_why.empty())
            m_why = why;
        m_in.Fail();
        return false;
    }
    const std::string& Why() const { return m_why; }
    const std::string& Name() const { return m_name; }
    qvx::BinaryReader& In() { return m_in; }

    // A count that must not be negative and whose records must fit what remains.
    bool ReadCount(std::int32_t& count, std::uint64_t minRecord, const char* what)
    {
        if (!m_in.ReadI32(count))
            return Fail("the file ends early");
        if (count < 0 || !m_in.Fits(static_cast<std::uint64_t>(count), minRecord))
            return Fail(what);
        return true;
    }

private:
    qvx::BinaryReader& m_in;
    std::string m_name;
    std::string m_why;
};

bool ReadShapeRecord(LevelReader& r, std::vector<std::unique_ptr<NxShapeDesc>>& shapes)
{
    std::int32_t type = -1;
    if (!r.In().ReadI32(type))
        return r.Fail("the file ends early");
    // An unknown type's bytes cannot be skipped: the rest would be misread.
    if (type < 0 || NxShapeImageSize(static_cast<NxU32>(type)) == 0)
        return r.Fail("unknown shape type");
    std::unique_ptr<NxShapeDesc> desc = NxReadShapeImage(r.In(), static_cast<NxU32>(type));
    if (!desc)
        return r.Fail("a shape record does not read");
    if (type == NX_SHAPE_CONVEX || type == NX_SHAPE_MESH) {
        std::string meshName;
        if (!ReadString(r.In(), meshName))
            return r.Fail("a mesh name does not read");
        if (type == NX_SHAPE_CONVEX)
            static_cast<NxConvexShapeDesc&>(*desc).meshData =
                g_convexMeshManager.GetConvexMesh(g_NxPhysicsSDK, meshName.c_str());
        else
            static_cast<NxTriangleMeshShapeDesc&>(*desc).meshData =
                g_triangleMeshManager.GetTriangleMesh(g_NxPhysicsSDK, meshName.c_str());
    }
    shapes.push_back(std::move(desc));
    return true;
}

NxActor* Failed(LevelReader& r, const char* why)
{
    r.Fail(why);
    return nullptr;
}

// The actor of a record, made in the scene; whether an object record follows
// through hasObject. Null when it does not read or the physics refuses it.
NxActor* ReadActor(LevelReader& r, bool& hasObject)
{
    qvx::BinaryReader& in = r.In();
    NxActorDesc desc;
    hasObject = false;
    if (!NxReadActorImage(in, desc, hasObject))
        return Failed(r, "an actor record does not read");
    std::uint8_t bodyFlag = 0;
    if (!in.ReadU8(bodyFlag))
        return Failed(r, "the file ends early");
    if (bodyFlag > 1)
        return Failed(r, "a body flag is neither 0 nor 1");
    NxBodyDesc body;
    if (bodyFlag == 1) {
        if (!NxReadBodyImage(in, body))
            return Failed(r, "a body record does not read");
        desc.body = &body;
    }
    std::int32_t shapeCount = 0;
    if (!r.ReadCount(shapeCount, kMinShapeRecord, "a shape count does not fit the file"))
        return nullptr;
    std::vector<std::unique_ptr<NxShapeDesc>> shapes;
    for (std::int32_t i = 0; i < shapeCount; ++i)
        if (!ReadShapeRecord(r, shapes))
            return nullptr;
    for (auto& shape : shapes)
        desc.shapes.push_back(shape.get());
    // The body carries its mass, so the density only counts for a body without
    // one; it is kept as the file has it, so a load and a save give the same
    // bytes. The name and shape list of the file are not used.
    desc.name = nullptr;
    desc.userData = nullptr;
    NxActor* actor = g_NxScene->createActor(desc);
    if (!actor)
        return Failed(r, "the physics refused an actor");
    return actor;
}

// The actor and its object; the object's actor count through actorCount.
bool ReadActorRecord(LevelReader& r, std::size_t& actorCount)
{
    qvx::BinaryReader& in = r.In();
    bool hasObject = false;
    NxActor* actor = ReadActor(r, hasObject);
    if (!actor)
        return false;
    actorCount = 1;
    if (!hasObject)
        return true;
    std::int32_t type = -1;
    if (!in.ReadI32(type))
        return r.Fail("the file ends early");
    // The rest of a record whose class is unknown cannot be skipped.
    CGrObject* object = CreateObjectByType(type, actor);
    if (!object)
        return r.Fail("an object record has a type that makes no object");
    if (!object->Load(in))
        return r.Fail("an object record does not read");
    if (object->actors.size() >= 2)
        actorCount = object->actors.size();
    return true;
}

bool ReadJointRecord(LevelReader& r)
{
    qvx::BinaryReader& in = r.In();
    std::int32_t id0 = 0;
    std::int32_t id1 = 0;
    if (!in.ReadI32(id0) || !in.ReadI32(id1))
        return r.Fail("the file ends early");
    if (id0 == 0 && id1 == 0)
        return true; // a joint between actors without objects was not kept
    NxActor* a0 = id0 ? FindActorByObjectId(id0) : nullptr;
    NxActor* a1 = id1 ? FindActorByObjectId(id1) : nullptr;
    std::int32_t type = -1;
    if (!in.ReadI32(type))
        return r.Fail("the file ends early");
    if (type == NX_JOINT_D6)
        return true; // saved without its descriptor, so not made again
    if (type < 0 || NxJointImageSize(static_cast<NxU32>(type)) == 0)
        return r.Fail("unknown joint type");
    std::unique_ptr<NxJointDesc> desc = NxReadJointImage(in, static_cast<NxU32>(type));
    if (!desc)
        return r.Fail("a joint record does not read");
    desc->actor[0] = a0;
    desc->actor[1] = a1;
    desc->userData = nullptr;
    desc->name = nullptr;
    if (!g_NxScene->createJoint(*desc))
        return r.Fail("the physics refused a joint");
    return true;
}

bool ReadScene(LevelReader& r)
{
    qvx::BinaryReader& in = r.In();
    std::int32_t remaining = 0;
    if (!r.ReadCount(remaining, kMinActorRecord, "the actor count does not fit the file"))
        return false;
    // A cloth's record stands for all of its node actors.
    while (remaining > 0) {
        std::size_t actors = 1;
        if (!ReadActorRecord(r, actors))
            return false;
        remaining -= static_cast<std::int32_t>(std::min<std::size_t>(actors, static_cast<std::size_t>(remaining)));
    }
    std::int32_t nextId = 0;
    if (!in.ReadI32(nextId))
        return r.Fail("the file ends early");
    g_nextObjectId = nextId;
    std::int32_t joints = 0;
    if (!r.ReadCount(joints, kMinJointRecord, "the joint count does not fit the file"))
        return false;
    for (std::int32_t i = 0; i < joints; ++i)
        if (!ReadJointRecord(r))
            return false;
    kxTrackManager* tracks = g_levelFileHooks.tracks;
    if (tracks) {
        if (!ReadLevelTrackBlocks(*tracks, in))
            return r.Fail("the tracks or targets block does not read");
    } else {
        // Without a manager the blocks are still checked to be there.
        kxTrackManager scratch;
        if (!ReadLevelTrackBlocks(scratch, in))
            return r.Fail("the tracks or targets block does not read");
    }
    return true;
}

// What a failed load leaves: an empty scene and no tracks, never half a level.
void EmptyScene()
{
    CreateScene(kDefaultGravity);
    if (g_levelFileHooks.tracks)
        g_levelFileHooks.tracks->Clear();
}

} // namespace

NxActor* ReadLevelActor(qvx::BinaryReader& file)
{
    LevelReader r(file, "");
    bool hasObject = false;
    NxActor* actor = ReadActor(r, hasObject);
    if (actor && hasObject) {
        r.Fail("a node record carries an object");
        return nullptr;
    }
    return actor;
}

bool ReadString(qvx::BinaryReader& file, std::string& text)
{
    if (!file.ReadString32(text, kMaxLevelString))
        return false;
    // The game's zeroed buffer ends the text at its first zero byte.
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return true;
}

bool ReadLevel(qvx::BinaryReader& file, const char* name)
{
    LevelReader r(file, name);
    char header[kLevelHeaderSize];
    NxVec3 gravity = kDefaultGravity;
    bool ok = g_NxPhysicsSDK && file.ReadBytes(header, sizeof header) && file.ReadF32(gravity.x) && file.ReadF32(gravity.y) &&
              file.ReadF32(gravity.z);
    if (!ok) {
        r.Fail("the file ends early");
    } else {
        CreateScene(gravity);
        g_materialManager.LoadFile(kMaterialsFile);
        if (g_levelFileHooks.resetCamera)
            g_levelFileHooks.resetCamera();
        ok = ReadScene(r);
    }
    if (ok)
        WakeAllActors();
    if (!ok) {
        LogDiagnostic("level file " + r.Name() + ": " + r.Why() + "; the level is not loaded");
        if (g_NxPhysicsSDK)
            EmptyScene();
    }
    return ok;
}

HRESULT LoadLevelFile(const char* path)
{
    const LevelFileHooks& h = g_levelFileHooks;
    if (h.clearParticles)
        h.clearParticles();
    if (!path)
        return E_FAIL;
    std::vector<std::uint8_t> bytes;
    const std::int64_t size = qvx::FileSize(path);
    if (size < 0) {
        LogDiagnostic(std::string("level file ") + path + ": missing");
        return E_FAIL;
    }
    if (static_cast<std::uint64_t>(size) > kMaxLevelFileBytes || !qvx::ReadWholeFile(path, bytes, kMaxLevelFileBytes)) {
        LogDiagnostic(std::string("level file ") + path + ": too large or unreadable; the level is not loaded");
        return E_FAIL;
    }
    if (g_light && h.resetLightEffects)
        h.resetLightEffects();
    if (h.setLoading)
        h.setLoading(true);
    qvx::BinaryReader reader(bytes.data(), bytes.size());
    const bool ok = ReadLevel(reader, path);
    if (ok)
        MarkRandomBricks(kDiamondBricks, kDiamondPrize);
    if (h.setLoading)
        h.setLoading(false);
    if (!ok)
        return E_FAIL;
    g_levelStartTime = g_objectHooks.frameTime ? g_objectHooks.frameTime() : 0;
    g_diamondsCollected = 0;
    g_gameTimer.Control(kxTimer::Restart);
    g_gameTimer.Resume();
    if (h.setMedalDisplay)
        h.setMedalDisplay(0);
    for (int i = 0; i < 3; ++i)
        g_gameTimer.SetEvent(kMedalEventIds[i], kMedalEventTimes[i], false, h.medalTimer, nullptr);
    return 0;
}
