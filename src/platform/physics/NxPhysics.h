#pragma once
// Everything of the physics layer in one include.
#include "platform/physics/NxActor.h"
#include "platform/physics/NxDescImages.h"
#include "platform/physics/NxEffector.h"
#include "platform/physics/NxJoint.h"
#include "platform/physics/NxMaterial.h"
#include "platform/physics/NxMeshDesc.h"
#include "platform/physics/NxPhysicsSDK.h"
#include "platform/physics/NxScene.h"
#include "platform/physics/NxShape.h"
#include "platform/physics/NxStream.h"
#include "platform/physics/NxUserReports.h"
