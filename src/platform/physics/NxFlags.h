#pragma once
// The SDK's enumerations with their numeric values; descriptor images in level
// files and tables in data files store these numbers.
#include "platform/physics/NxFoundation.h"

constexpr NxU32 NX_PHYSICS_SDK_VERSION = 0x02020000;

enum NxShapeType : NxU32 {
    NX_SHAPE_PLANE = 0,
    NX_SHAPE_SPHERE = 1,
    NX_SHAPE_BOX = 2,
    NX_SHAPE_CAPSULE = 3,
    NX_SHAPE_CONVEX = 4,
    NX_SHAPE_MESH = 5,
    NX_SHAPE_COUNT = 6,
};

enum NxJointType : NxU32 {
    NX_JOINT_PRISMATIC = 0,
    NX_JOINT_REVOLUTE = 1,
    NX_JOINT_CYLINDRICAL = 2,
    NX_JOINT_SPHERICAL = 3,
    NX_JOINT_POINT_ON_LINE = 4,
    NX_JOINT_POINT_IN_PLANE = 5,
    NX_JOINT_DISTANCE = 6,
    NX_JOINT_PULLEY = 7,
    NX_JOINT_FIXED = 8,
    NX_JOINT_D6 = 9,
    NX_JOINT_COUNT = 10,
};

// Shape flags. The three trigger bits are also the status of a trigger event.
enum NxShapeFlag : NxU32 {
    NX_TRIGGER_ON_ENTER = 1 << 0,
    NX_TRIGGER_ON_LEAVE = 1 << 1,
    NX_TRIGGER_ON_STAY = 1 << 2,
    NX_TRIGGER_ENABLE = NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE | NX_TRIGGER_ON_STAY,
    NX_SF_VISUALIZATION = 1 << 3,
    NX_SF_DISABLE_COLLISION = 1 << 4,
    NX_SF_FEATURE_INDICES = 1 << 5,
    NX_SF_DISABLE_RAYCASTING = 1 << 6,
    NX_SF_POINT_CONTACT_FORCE = 1 << 7,
};
using NxTriggerFlag = NxU32;

enum NxActorFlag : NxU32 {
    NX_AF_DISABLE_COLLISION = 1 << 0,
    NX_AF_DISABLE_RESPONSE = 1 << 1,
    NX_AF_LOCK_COM = 1 << 2,
    NX_AF_FLUID_DISABLE_COLLISION = 1 << 3,
};

enum NxBodyFlag : NxU32 {
    NX_BF_DISABLE_GRAVITY = 1 << 0,
    NX_BF_FROZEN_POS_X = 1 << 1,
    NX_BF_FROZEN_POS_Y = 1 << 2,
    NX_BF_FROZEN_POS_Z = 1 << 3,
    NX_BF_FROZEN_ROT_X = 1 << 4,
    NX_BF_FROZEN_ROT_Y = 1 << 5,
    NX_BF_FROZEN_ROT_Z = 1 << 6,
    NX_BF_FROZEN_POS = NX_BF_FROZEN_POS_X | NX_BF_FROZEN_POS_Y | NX_BF_FROZEN_POS_Z,
    NX_BF_FROZEN_ROT = NX_BF_FROZEN_ROT_X | NX_BF_FROZEN_ROT_Y | NX_BF_FROZEN_ROT_Z,
    NX_BF_FROZEN = NX_BF_FROZEN_POS | NX_BF_FROZEN_ROT,
    NX_BF_KINEMATIC = 1 << 7,
    NX_BF_VISUALIZATION = 1 << 8,
};

// Contact pair flags: what an actor-group pair or an actor pair reports.
enum NxContactPairFlag : NxU32 {
    NX_IGNORE_PAIR = 1 << 0,
    NX_NOTIFY_ON_START_TOUCH = 1 << 1,
    NX_NOTIFY_ON_END_TOUCH = 1 << 2,
    NX_NOTIFY_ON_TOUCH = 1 << 3,
    NX_NOTIFY_ON_IMPACT = 1 << 4,
    NX_NOTIFY_ON_ROLL = 1 << 5,
    NX_NOTIFY_ON_SLIDE = 1 << 6,
    NX_NOTIFY_FORCES = 1 << 7,
    NX_NOTIFY_ALL = NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH | NX_NOTIFY_ON_TOUCH,
};

enum NxForceMode : NxU32 {
    NX_FORCE = 0,
    NX_IMPULSE = 1,
    NX_VELOCITY_CHANGE = 2,
    NX_SMOOTH_IMPULSE = 3,
    NX_SMOOTH_VELOCITY_CHANGE = 4,
    NX_ACCELERATION = 5,
};

enum NxShapesType : NxU32 {
    NX_STATIC_SHAPES = 1 << 0,
    NX_DYNAMIC_SHAPES = 1 << 1,
    NX_ALL_SHAPES = NX_STATIC_SHAPES | NX_DYNAMIC_SHAPES,
};

// Friction and restitution combine rules; of two materials the rule with the
// higher value wins.
enum NxCombineMode : NxU32 {
    NX_CM_AVERAGE = 0,
    NX_CM_MIN = 1,
    NX_CM_MULTIPLY = 2,
    NX_CM_MAX = 3,
};

enum NxMaterialFlag : NxU32 {
    NX_MF_ANISOTROPIC = 1 << 0,
    NX_MF_DISABLE_FRICTION = 1 << 4,
    NX_MF_DISABLE_STRONG_FRICTION = 1 << 5,
};

enum NxJointFlag : NxU32 {
    NX_JF_COLLISION_ENABLED = 1 << 0,
    NX_JF_VISUALIZATION = 1 << 1,
};

enum NxJointState : NxU32 {
    NX_JS_UNBOUND = 0,
    NX_JS_SIMULATING = 1,
    NX_JS_BROKEN = 2,
};

enum NxJointProjectionMode : NxU32 {
    NX_JPM_NONE = 0,
    NX_JPM_POINT_MINDIST = 1,
};

enum NxRevoluteJointFlag : NxU32 {
    NX_RJF_LIMIT_ENABLED = 1 << 0,
    NX_RJF_MOTOR_ENABLED = 1 << 1,
    NX_RJF_SPRING_ENABLED = 1 << 2,
};

enum NxSphericalJointFlag : NxU32 {
    NX_SJF_TWIST_LIMIT_ENABLED = 1 << 0,
    NX_SJF_SWING_LIMIT_ENABLED = 1 << 1,
    NX_SJF_TWIST_SPRING_ENABLED = 1 << 2,
    NX_SJF_SWING_SPRING_ENABLED = 1 << 3,
    NX_SJF_JOINT_SPRING_ENABLED = 1 << 4,
};

enum NxDistanceJointFlag : NxU32 {
    NX_DJF_MAX_DISTANCE_ENABLED = 1 << 0,
    NX_DJF_MIN_DISTANCE_ENABLED = 1 << 1,
    NX_DJF_SPRING_ENABLED = 1 << 2,
};

enum NxPulleyJointFlag : NxU32 {
    NX_PJF_IS_RIGID = 1 << 0,
    NX_PJF_MOTOR_ENABLED = 1 << 1,
};

enum NxD6JointMotion : NxU32 {
    NX_D6JOINT_MOTION_LOCKED = 0,
    NX_D6JOINT_MOTION_LIMITED = 1,
    NX_D6JOINT_MOTION_FREE = 2,
};

enum NxCapsuleShapeFlag : NxU32 {
    NX_SWEPT_SHAPE = 1 << 0,
};

enum NxConvexFlags : NxU32 {
    NX_CF_FLIPNORMALS = 1 << 0,
    NX_CF_16_BIT_INDICES = 1 << 1,
    NX_CF_COMPUTE_CONVEX = 1 << 2,
    NX_CF_INFLATE_CONVEX = 1 << 3,
};

enum NxMeshFlags : NxU32 {
    NX_MF_FLIPNORMALS = 1 << 0,
    NX_MF_16_BIT_INDICES = 1 << 1,
};

enum NxBroadPhaseType : NxU32 {
    NX_BROADPHASE_QUADRATIC = 0,
    NX_BROADPHASE_FULL = 1,
    NX_BROADPHASE_COHERENT = 2,
};

enum NxTimeStepMethod : NxU32 {
    NX_TIMESTEP_FIXED = 0,
    NX_TIMESTEP_VARIABLE = 1,
};

enum NxSimulationStatus : NxU32 {
    NX_RIGID_BODY_FINISHED = 1 << 0,
};

// Parameters are numbered as the SDK version above numbers them. The layer
// keeps every value it is given and reads back what was set; none of the
// numbers the game sets changes the simulation here.
using NxParameter = NxU32;
constexpr NxU32 NX_PARAMS_NUM_VALUES = 128;
