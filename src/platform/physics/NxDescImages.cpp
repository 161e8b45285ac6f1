// Explicit little-endian codecs of the descriptor images (layout in the header).
#include "platform/physics/NxDescImages.h"

#include "platform/physics/NxShapeDesc.h"

namespace {

using qvx::BinaryReader;
using qvx::BinaryWriter;

// Turns actor, body, shape and joint descriptors into flat byte images and back, one field at a
// time, so the sequence of calls is itself the layout. The small helpers code the groups that
// recur (vectors, poses, limits, springs, motors), and the larger functions string them together.
// A reader repeats its writer's sequence and chains the reads with &&, so the first failed read
// stops the rest. Shapes and joints begin with a type word and a common part, then a switch
// handles what the concrete type adds. A change to a writer needs the same change in its reader,
// in the size tables and in the header's layout.
void writeVec(BinaryWriter& out, const NxVec3& v)
{
    out.WriteF32(v.x);
    out.WriteF32(v.y);
    out.WriteF32(v.z);
}

bool readVec(BinaryReader& in, NxVec3& v)
{
    return in.ReadF32(v.x) && in.ReadF32(v.y) && in.ReadF32(v.z);
}

// Goes through getRow, so the image holds rows whatever order the matrix uses in memory.
void writePose(BinaryWriter& out, const NxMat34& p)
{
    for (int r = 0; r < 3; ++r)
        writeVec(out, p.M.getRow(r));
    writeVec(out, p.t);
}

// On a short read the rows already taken stay in p, so a caller must not use the pose after false.
bool readPose(BinaryReader& in, NxMat34& p)
{
    for (int r = 0; r < 3; ++r) {
        NxVec3 row;
        if (!readVec(in, row))
            return false;
        p.M.setRow(r, row);
    }
    return readVec(in, p.t);
}

// Emits zero words that hold the place of pointers and reserved fields, so that the fields after
// them keep their offsets.
void writeSlots(BinaryWriter& out, int count)
{
    for (int i = 0; i < count; ++i)
        out.WriteU32(0);
}

// Counterpart of writeSlots: it counts in 32-bit words, so skip(in, 6) passes over 24 bytes. The
// count is widened before the multiplication, which is then done in 64 bits.
bool skip(BinaryReader& in, int words)
{
    return in.Skip(std::uint64_t(words) * 4);
}

void writeLimit(BinaryWriter& out, const NxJointLimitDesc& l)
{
    out.WriteF32(l.value);
    out.WriteF32(l.restitution);
    out.WriteF32(l.hardness);
}

bool readLimit(BinaryReader& in, NxJointLimitDesc& l)
{
    return in.ReadF32(l.value) && in.ReadF32(l.restitution) && in.ReadF32(l.hardness);
}

void writeSpring(BinaryWriter& out, const NxSpringDesc& s)
{
    out.WriteF32(s.spring);
    out.WriteF32(s.damper);
    out.WriteF32(s.targetValue);
}

bool readSpring(BinaryReader& in, NxSpringDesc& s)
{
    return in.ReadF32(s.spring) && in.ReadF32(s.damper) && in.ReadF32(s.targetValue);
}

void writeMotor(BinaryWriter& out, const NxMotorDesc& m)
{
    out.WriteF32(m.velTarget);
    out.WriteF32(m.maxForce);
    out.WriteU32(m.freeSpin ? 1 : 0);
}

// The flag travels as a whole word: the writer emits 1 or 0, and any nonzero word reads as true.
// If one of the two floats fails, the word is not read, the local stays 0 and freeSpin becomes
// false.
bool readMotor(BinaryReader& in, NxMotorDesc& m)
{
    NxU32 freeSpin = 0;
    bool ok = in.ReadF32(m.velTarget) && in.ReadF32(m.maxForce) && in.ReadU32(freeSpin);
    m.freeSpin = freeSpin != 0;
    return ok;
}

} // namespace

// The type is the index, so the table order must follow the shape type values. Each entry is the
// common 88 bytes plus the type's own fields: a plane adds four words, 88 + 16 = 104, and a
// capsule three, 88 + 12 = 100. NxReadShapeImage checks the remaining input against these numbers,
// so they must match what NxWriteShapeImage emits.
NxU32 NxShapeImageSize(NxU32 shapeType)
{
    static const NxU32 sizes[] = {104, 92, 100, 100, 96, 96};
    return shapeType < 6 ? sizes[shapeType] : 0;
}

// Indexed by joint type like the shape table. A revolute joint adds two limits (24 bytes), a motor
// (12), a spring (12) and four words (16), giving 104 + 64 = 168. The result 0 also serves both
// joint functions as the test for a type without an image.
NxU32 NxJointImageSize(NxU32 jointType)
{
    static const NxU32 sizes[] = {104, 168, 104, 200, 104, 104, 128, 156, 104};
    return jointType < 9 ? sizes[jointType] : 0;
}

// --- actor and body ------------------------------------------------------------

void NxWriteActorImage(BinaryWriter& out, const NxActorDesc& desc, bool hasUserData)
{
    // The writes below add up to NX_ACTOR_IMAGE_SIZE: 48 for the pose, then 44 for the rest. The
    // body and the shapes are not written here; their places hold zeros.
    writePose(out, desc.globalPose);
    out.WriteU32(0); // body slot
    out.WriteF32(desc.density);
    out.WriteU32(desc.flags);
    out.WriteU16(desc.group);
    // Pads the 16-bit group to a full word, which puts the user data word at offset 64.
    out.WriteU16(0);
    // Stores just the fact that user data exists, as the pointer itself would mean nothing in a
    // file.
    out.WriteU32(hasUserData ? 1 : 0);
    out.WriteU32(0); // name slot
    out.WriteU32(1); // type tag
    writeSlots(out, 3);
    out.WriteU32(0);
}

// The final skip of six words covers the name slot, the type tag, the three list slots and the
// reserved word, offsets 68 to 92, so the reader ends exactly behind the image. Fields read before
// a failure stay changed in desc.
bool NxReadActorImage(BinaryReader& in, NxActorDesc& desc, bool& hasUserData)
{
    NxU32 userWord = 0;
    NxU16 pad = 0;
    bool ok = readPose(in, desc.globalPose) && skip(in, 1) && in.ReadF32(desc.density) && in.ReadU32(desc.flags) &&
              in.ReadU16(desc.group) && in.ReadU16(pad) && in.ReadU32(userWord) && skip(in, 6);
    // Set on failure too; it is false if the input ended before the user data word.
    hasUserData = userWord != 0;
    return ok;
}

// A body has no pointer slots, so its image is the plain run of fields: 48 for the pose and 72 for
// the other 18 words, 120 in all.
void NxWriteBodyImage(BinaryWriter& out, const NxBodyDesc& d)
{
    writePose(out, d.massLocalPose);
    writeVec(out, d.massSpaceInertia);
    out.WriteF32(d.mass);
    writeVec(out, d.linearVelocity);
    writeVec(out, d.angularVelocity);
    out.WriteF32(d.wakeUpCounter);
    out.WriteF32(d.linearDamping);
    out.WriteF32(d.angularDamping);
    out.WriteF32(d.maxAngularVelocity);
    out.WriteU32(d.flags);
    out.WriteF32(d.sleepLinearVelocity);
    out.WriteF32(d.sleepAngularVelocity);
    out.WriteU32(d.solverIterationCount);
}

// Must keep the exact order of NxWriteBodyImage. Neighbouring fields are mostly floats, so two
// swapped reads would still succeed and merely exchange values. After false, d may be partly
// overwritten.
bool NxReadBodyImage(BinaryReader& in, NxBodyDesc& d)
{
    return readPose(in, d.massLocalPose) && readVec(in, d.massSpaceInertia) && in.ReadF32(d.mass) &&
           readVec(in, d.linearVelocity) && readVec(in, d.angularVelocity) && in.ReadF32(d.wakeUpCounter) &&
           in.ReadF32(d.linearDamping) && in.ReadF32(d.angularDamping) && in.ReadF32(d.maxAngularVelocity) &&
           in.ReadU32(d.flags) && in.ReadF32(d.sleepLinearVelocity) && in.ReadF32(d.sleepAngularVelocity) &&
           in.ReadU32(d.solverIterationCount);
}

// --- shapes ----------------------------------------------------------------

void NxWriteShapeImage(BinaryWriter& out, const NxShapeDesc& d)
{
    // The type leads the image so that NxReadShapeImage can compare it with the type its caller
    // expects.
    out.WriteU32(d.getType());
    writePose(out, d.localPose);
    out.WriteU32(d.shapeFlags);
    out.WriteU16(d.group);
    out.WriteU16(d.materialIndex);
    out.WriteF32(d.mass);
    out.WriteF32(d.density);
    out.WriteF32(d.skinWidth);
    writeSlots(out, 4); // user data, name, reserved slot, reserved
    // The common part ends here at 88 bytes; each case appends what NxShapeImageSize counts for
    // its type.
    switch (d.getType()) {
    case NX_SHAPE_PLANE: {
        const auto& p = static_cast<const NxPlaneShapeDesc&>(d);
        writeVec(out, p.normal);
        out.WriteF32(p.d);
        break;
    }
    case NX_SHAPE_SPHERE: out.WriteF32(static_cast<const NxSphereShapeDesc&>(d).radius); break;
    case NX_SHAPE_BOX: writeVec(out, static_cast<const NxBoxShapeDesc&>(d).dimensions); break;
    case NX_SHAPE_CAPSULE: {
        const auto& c = static_cast<const NxCapsuleShapeDesc&>(d);
        out.WriteF32(c.radius);
        out.WriteF32(c.height);
        out.WriteU32(c.flags);
        break;
    }
    case NX_SHAPE_CONVEX:
        // Holds the place of the mesh pointer, so the mesh flags land at offset 92.
        out.WriteU32(0);
        out.WriteU32(static_cast<const NxConvexShapeDesc&>(d).meshFlags);
        break;
    case NX_SHAPE_MESH:
        out.WriteU32(0);
        out.WriteU32(static_cast<const NxTriangleMeshShapeDesc&>(d).meshFlags);
        break;
    default: break;
    }
}

// Works in four steps: create the concrete descriptor, check that the whole image fits, read the
// common part, then read the type's own fields. The caller owns the result, and every early return
// frees the unfinished descriptor through the unique_ptr.
std::unique_ptr<NxShapeDesc> NxReadShapeImage(BinaryReader& in, NxU32 shapeType)
{
    std::unique_ptr<NxShapeDesc> d;
    // The object made here fixes the concrete class, which is what makes the static_casts in the
    // second switch valid. Both switches therefore use shapeType.
    switch (shapeType) {
    case NX_SHAPE_PLANE: d = std::make_unique<NxPlaneShapeDesc>(); break;
    case NX_SHAPE_SPHERE: d = std::make_unique<NxSphereShapeDesc>(); break;
    case NX_SHAPE_BOX: d = std::make_unique<NxBoxShapeDesc>(); break;
    case NX_SHAPE_CAPSULE: d = std::make_unique<NxCapsuleShapeDesc>(); break;
    case NX_SHAPE_CONVEX: d = std::make_unique<NxConvexShapeDesc>(); break;
    case NX_SHAPE_MESH: d = std::make_unique<NxTriangleMeshShapeDesc>(); break;
    default: return nullptr;
    }
    // Tests the full size before the first field is read, so a truncated image is refused as a
    // whole. A box, for example, needs 100 bytes left.
    if (!in.Fits(NxShapeImageSize(shapeType)))
        return nullptr;
    NxU32 type = 0;
    // A differing type word ends the chain at once. Without this test a sphere image of 92 bytes,
    // read as a box, would take 8 bytes from whatever follows it.
    bool ok = in.ReadU32(type) && type == shapeType && readPose(in, d->localPose) && in.ReadU32(d->shapeFlags) &&
              in.ReadU16(d->group) && in.ReadU16(d->materialIndex) && in.ReadF32(d->mass) && in.ReadF32(d->density) &&
              in.ReadF32(d->skinWidth) && skip(in, 4);
    if (!ok)
        return nullptr;
    switch (shapeType) {
    case NX_SHAPE_PLANE: {
        auto& p = static_cast<NxPlaneShapeDesc&>(*d);
        ok = readVec(in, p.normal) && in.ReadF32(p.d);
        break;
    }
    case NX_SHAPE_SPHERE: ok = in.ReadF32(static_cast<NxSphereShapeDesc&>(*d).radius); break;
    case NX_SHAPE_BOX: ok = readVec(in, static_cast<NxBoxShapeDesc&>(*d).dimensions); break;
    case NX_SHAPE_CAPSULE: {
        auto& c = static_cast<NxCapsuleShapeDesc&>(*d);
        ok = in.ReadF32(c.radius) && in.ReadF32(c.height) && in.ReadU32(c.flags);
        break;
    }
    // The mesh slot is passed over, so meshData is not set here and the flags are the one mesh
    // field restored.
    case NX_SHAPE_CONVEX: ok = skip(in, 1) && in.ReadU32(static_cast<NxConvexShapeDesc&>(*d).meshFlags); break;
    case NX_SHAPE_MESH: ok = skip(in, 1) && in.ReadU32(static_cast<NxTriangleMeshShapeDesc&>(*d).meshFlags); break;
    default: break;
    }
    // The std::move is required: the conditional expression would otherwise try to copy the
    // unique_ptr, which does not compile.
    return ok ? std::move(d) : nullptr;
}

// --- joints ----------------------------------------------------------------

bool NxWriteJointImage(BinaryWriter& out, const NxJointDesc& d)
{
    // Tested before the first write, so a refused descriptor leaves no partial image in the
    // output.
    if (NxJointImageSize(d.getType()) == 0)
        return false;
    out.WriteU32(d.getType());
    // Places of the two actor pointers; whoever loads the joint has to connect the actors again.
    writeSlots(out, 2);
    writeVec(out, d.localNormal[0]);
    writeVec(out, d.localNormal[1]);
    writeVec(out, d.localAxis[0]);
    writeVec(out, d.localAxis[1]);
    writeVec(out, d.localAnchor[0]);
    writeVec(out, d.localAnchor[1]);
    out.WriteF32(d.maxForce);
    out.WriteF32(d.maxTorque);
    // Places of the name and user data pointers, which put the joint flags at offset 100.
    writeSlots(out, 2);
    out.WriteU32(d.jointFlags);
    switch (d.getType()) {
    case NX_JOINT_REVOLUTE: {
        const auto& r = static_cast<const NxRevoluteJointDesc&>(d);
        writeLimit(out, r.limit.low);
        writeLimit(out, r.limit.high);
        writeMotor(out, r.motor);
        writeSpring(out, r.spring);
        out.WriteF32(r.projectionDistance);
        out.WriteF32(r.projectionAngle);
        out.WriteU32(r.flags);
        out.WriteU32(r.projectionMode);
        break;
    }
    case NX_JOINT_SPHERICAL: {
        const auto& s = static_cast<const NxSphericalJointDesc&>(d);
        writeVec(out, s.swingAxis);
        out.WriteF32(s.projectionDistance);
        writeLimit(out, s.twistLimit.low);
        writeLimit(out, s.twistLimit.high);
        writeLimit(out, s.swingLimit);
        writeSpring(out, s.twistSpring);
        writeSpring(out, s.swingSpring);
        writeSpring(out, s.jointSpring);
        out.WriteU32(s.flags);
        out.WriteU32(s.projectionMode);
        break;
    }
    case NX_JOINT_DISTANCE: {
        const auto& s = static_cast<const NxDistanceJointDesc&>(d);
        out.WriteF32(s.maxDistance);
        out.WriteF32(s.minDistance);
        writeSpring(out, s.spring);
        out.WriteU32(s.flags);
        break;
    }
    case NX_JOINT_PULLEY: {
        const auto& p = static_cast<const NxPulleyJointDesc&>(d);
        writeVec(out, p.pulley[0]);
        writeVec(out, p.pulley[1]);
        out.WriteF32(p.distance);
        out.WriteF32(p.stiffness);
        out.WriteF32(p.ratio);
        out.WriteU32(p.flags);
        // The motor comes last here, after the flags, whereas a revolute joint has it before the
        // spring. The reader follows the same two orders.
        writeMotor(out, p.motor);
        break;
    }
    // The types without a case consist of the common 104 bytes and are complete at this point, so
    // they also return true.
    default: break;
    }
    return true;
}

std::unique_ptr<NxJointDesc> NxReadJointImage(BinaryReader& in, NxU32 jointType)
{
    NxU32 size = NxJointImageSize(jointType);
    // Size 0 turns away D6 here, although NxCreateJointDesc could build one.
    if (size == 0 || !in.Fits(size))
        return nullptr;
    // Takes ownership of the raw pointer. It needs no null test, because the size check has
    // limited jointType to 0-8 and the factory covers those.
    std::unique_ptr<NxJointDesc> d(NxCreateJointDesc(jointType));
    NxU32 type = 0;
    bool ok = in.ReadU32(type) && type == jointType && skip(in, 2) && readVec(in, d->localNormal[0]) &&
              readVec(in, d->localNormal[1]) && readVec(in, d->localAxis[0]) && readVec(in, d->localAxis[1]) &&
              readVec(in, d->localAnchor[0]) && readVec(in, d->localAnchor[1]) && in.ReadF32(d->maxForce) &&
              in.ReadF32(d->maxTorque) && skip(in, 2) && in.ReadU32(d->jointFlags);
    if (!ok)
        return nullptr;
    switch (jointType) {
    case NX_JOINT_REVOLUTE: {
        auto& r = static_cast<NxRevoluteJointDesc&>(*d);
        // Read through a plain NxU32 and converted afterwards, since projectionMode is of an enum
        // type. The conversion also runs after a failed read, but then the descriptor is dropped
        // at the end.
        NxU32 mode = 0;
        ok = readLimit(in, r.limit.low) && readLimit(in, r.limit.high) && readMotor(in, r.motor) &&
             readSpring(in, r.spring) && in.ReadF32(r.projectionDistance) && in.ReadF32(r.projectionAngle) &&
             in.ReadU32(r.flags) && in.ReadU32(mode);
        r.projectionMode = NxJointProjectionMode(mode);
        break;
    }
    case NX_JOINT_SPHERICAL: {
        auto& s = static_cast<NxSphericalJointDesc&>(*d);
        NxU32 mode = 0;
        ok = readVec(in, s.swingAxis) && in.ReadF32(s.projectionDistance) && readLimit(in, s.twistLimit.low) &&
             readLimit(in, s.twistLimit.high) && readLimit(in, s.swingLimit) && readSpring(in, s.twistSpring) &&
             readSpring(in, s.swingSpring) && readSpring(in, s.jointSpring) && in.ReadU32(s.flags) && in.ReadU32(mode);
        s.projectionMode = NxJointProjectionMode(mode);
        break;
    }
    case NX_JOINT_DISTANCE: {
        auto& s = static_cast<NxDistanceJointDesc&>(*d);
        ok = in.ReadF32(s.maxDistance) && in.ReadF32(s.minDistance) && readSpring(in, s.spring) && in.ReadU32(s.flags);
        break;
    }
    case NX_JOINT_PULLEY: {
        auto& p = static_cast<NxPulleyJointDesc&>(*d);
        ok = readVec(in, p.pulley[0]) && readVec(in, p.pulley[1]) && in.ReadF32(p.distance) &&
             in.ReadF32(p.stiffness) && in.ReadF32(p.ratio) && in.ReadU32(p.flags) && readMotor(in, p.motor);
        break;
    }
    default: break;
    }
    return ok ? std::move(d) : nullptr;
}
