#pragma once
// Fixed little-endian images of the descriptors, as level files store them.
// Every field is 32 bits (f32, or u32 where noted) unless said otherwise;
// pointer slots are written 0 and ignored on reading, but for the actor's user
// data word, which is 1 when an object record follows the actor, else 0.
//
// Pose (48 bytes): the 3x3 rotation row by row (9 f32), then the position (3 f32).
//
// Actor, 92 bytes:
//    0 pose | 48 body slot | 52 density | 56 actor flags u32 | 60 group u16,
//   62 pad u16 | 64 user data word u32 | 68 name slot | 72 type tag u32 = 1 |
//   76 shape list header (3 slots) | 88 reserved
// Body, 120 bytes:
//    0 mass local pose | 48 mass-space inertia (3) | 60 mass | 64 linear
//   velocity (3) | 76 angular velocity (3) | 88 wake-up counter | 92 linear
//   damping | 96 angular damping | 100 max angular velocity | 104 flags u32 |
//   108 sleep linear velocity | 112 sleep angular velocity | 116 solver
//   iteration count u32
// Shape, common 88 bytes:
//    0 shape type u32 | 4 local pose | 52 shape flags u32 | 56 group u16 |
//   58 material index u16 | 60 mass | 64 density | 68 skin width | 72 user data
//   slot | 76 name slot | 80 reserved slot | 84 reserved
//   then plane: normal (3), d -> 104; sphere: radius -> 92; box: half extents
//   (3) -> 100; capsule: radius, height, capsule flags u32 -> 100; convex and
//   triangle mesh: mesh slot, mesh flags u32 -> 96.
// Joint, common 104 bytes:
//    0 joint type u32 | 4 actor 0 slot | 8 actor 1 slot | 12 local normals
//   (2 x 3) | 36 local axes (2 x 3) | 60 local anchors (2 x 3) | 84 max force |
//   88 max torque | 92 name slot | 96 user data slot | 100 joint flags u32
//   limit = value, restitution, hardness; spring = spring, damper, target;
//   motor = target velocity, max force, free spin u32.
//   revolute +64 -> 168: low limit, high limit, motor, spring, projection
//     distance, projection angle, flags u32, projection mode u32
//   spherical +96 -> 200: swing axis (3), projection distance, twist low limit,
//     twist high limit, swing limit, twist spring, swing spring, joint spring,
//     flags u32, projection mode u32
//   distance +24 -> 128: max distance, min distance, spring, flags u32
//   pulley +52 -> 156: pulleys (2 x 3), distance, stiffness, ratio, flags u32, motor
//   prismatic, cylindrical, point on line, point in plane, fixed: common only.
//   D6 joints have no image.
#include <memory>

#include "platform/physics/NxActorDesc.h"
#include "platform/physics/NxJointDesc.h"
#include "platform/runtime/BinaryIO.h"

constexpr NxU32 NX_ACTOR_IMAGE_SIZE = 92;
constexpr NxU32 NX_BODY_IMAGE_SIZE = 120;

// Image size of a shape type (0 plane ... 5 triangle mesh), 0 for other values.
NxU32 NxShapeImageSize(NxU32 shapeType);
// Image size of a joint type 0-8, 0 for other values (D6 included).
NxU32 NxJointImageSize(NxU32 jointType);

void NxWriteActorImage(qvx::BinaryWriter& out, const NxActorDesc& desc, bool hasUserData);
// Reads into desc the pose, density, flags and group; hasUserData gets the
// user data word. The body, name and shapes of desc are left alone.
bool NxReadActorImage(qvx::BinaryReader& in, NxActorDesc& desc, bool& hasUserData);

void NxWriteBodyImage(qvx::BinaryWriter& out, const NxBodyDesc& desc);
bool NxReadBodyImage(qvx::BinaryReader& in, NxBodyDesc& desc);

// The image of a shape descriptor of its own type (the type word included).
void NxWriteShapeImage(qvx::BinaryWriter& out, const NxShapeDesc& desc);
// A new descriptor of the given type read from its image; null when the type
// is unknown, the image's own type word differs, or the bytes run out. Mesh
// pointers are null: the caller finds the meshes by name.
std::unique_ptr<NxShapeDesc> NxReadShapeImage(qvx::BinaryReader& in, NxU32 shapeType);

// The image of a joint descriptor of types 0-8; false for a D6 descriptor
// (nothing written).
bool NxWriteJointImage(qvx::BinaryWriter& out, const NxJointDesc& desc);
// A new descriptor of the given type (0-8) from its image; actors, name and
// user data are null. Null on a bad type, a type word that differs, or
// missing bytes.
std::unique_ptr<NxJointDesc> NxReadJointImage(qvx::BinaryReader& in, NxU32 jointType);
