// The steps of a group file beside its objects: joints and spring-damper
// effectors between named objects, and the editing steps on the selection.
#include "world/objects/ObjectFileAttributes.h"
#include "world/objects/ObjectFileReader.h"

#include "platform/physics/NxScene.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/JointFactory.h"
#include "world/physics/PhysicsScene.h"

#include <tinyxml.h>

#include <cstdio>

namespace {

// Joints of a group file are named after their type and this run-wide count.
int g_jointCount = 0;
// The fixed joints of FixedJointAll give way at this force and torque.
constexpr NxReal kFixedJointAllBreak = 30.0f;

// Uses find, so an unknown name gives null and adds no entry to the map.
NxActor* NamedActor(const std::string& name)
{
    const auto found = g_namedActors.find(name);
    return found == g_namedActors.end() ? nullptr : found->second;
}

} // namespace

// Anchor and axis are given in the group's own frame: the anchor is turned and then moved, while
// the axis is a direction and is only turned. With a quarter turn about z that takes x to y, and
// the group at (5, 0, 0), an anchor of (1, 0, 0) lands at (5, 1, 0). An unknown object name is not
// refused here; it goes to CreateJointByName as null, and a null joint is what gets reported.
NxJoint* ReadJoint(const TiXmlElement* element, const NxVec3& position, const NxMat33& rotation)
{
    if (!element)
        return nullptr;
    ObjectAttributes a(*element);
    const std::string name1 = a.Text("object1", "object1");
    const std::string name2 = a.Text("object2", "object2");
    const std::string type = a.Text("type", "NONE");
    const NxVec3 anchor = a.Vector("anchor", NxVec3{0, 0, 0});
    const NxVec3 axis = a.Vector("axis", NxVec3{0, 1, 0});
    const int motor = a.Int("motor", 0);
    const int collision = a.Int("collision", 0);
    int freeSpin = 0;
    double maxForce = 0, velTarget = 0;
    // The motor numbers are read only when the motor is on, so a bad one in an unused motor does
    // not cost the joint.
    if (motor) {
        freeSpin = a.Int("freeSpin", 0);
        maxForce = a.Real("maxForce", 0, NX_MAX_F32);
        velTarget = a.Real("velTarget", 0, NX_MAX_F32);
    }
    JointSpring spring;
    const int hasSpring = a.Int("spring", 0);
    if (hasSpring) {
        spring.spring = a.Real("springValue", 0, NX_MAX_F32);
        spring.damper = a.Real("damperValue", 0, NX_MAX_F32);
        spring.targetValue = a.Real("targetValue", 0, NX_MAX_F32);
    }
    // Left out, both limits are the largest float, which keeps the joint from breaking under
    // ordinary loads.
    const NxReal breakForce = a.Real("breakForce", NX_MAX_F32, NX_MAX_F32);
    const NxReal breakTorque = a.Real("breakTorque", NX_MAX_F32, NX_MAX_F32);
    // One test after all the reads and before anything is created, so a bad number leaves no
    // half-set joint in the scene.
    if (a.Bad()) {
        LogObjectFileProblem("joint not made: bad number " + a.Problem());
        return nullptr;
    }
    // The whole pose of the group, so a group loaded turned keeps its joints
    // where its shapes went.
    NxJoint* joint = CreateJointByName(type.c_str(), NamedActor(name1), NamedActor(name2), rotation * anchor + position,
                                       rotation * axis, motor, freeSpin, maxForce, velTarget, collision,
                                       hasSpring ? &spring : nullptr);
    if (!joint) {
        LogObjectFileProblem("joint " + type + " between \"" + name1 + "\" and \"" + name2 + "\" not made");
        return nullptr;
    }
    joint->setBreakable(breakForce, breakTorque);
    char jointName[260] = {};
    std::snprintf(jointName, sizeof jointName, "%s%d", type.c_str(), ++g_jointCount);
    joint->setName(jointName);
    return joint;
}

// Unlike ReadJoint, this needs both bodies to be found. The forces and velocities go into the
// descriptor as read, but the two spring distances are fractions that wait until the rest length
// is known.
NxSpringAndDamperEffector* ReadSpringDamperEffector(const TiXmlElement* element)
{
    if (!element || !g_NxScene)
        return nullptr;
    ObjectAttributes a(*element);
    const char* name1 = a.Text("object1", nullptr);
    const char* name2 = a.Text("object2", nullptr);
    NxSpringAndDamperEffectorDesc desc;
    desc.springMaxCompressForce = a.Real("springMaxCompressForce", 0, NX_MAX_F32);
    const float compressFraction = a.Real("springDistCompressSaturate", 0);
    desc.springMaxStretchForce = a.Real("springMaxStretchForce", 0, NX_MAX_F32);
    const float stretchFraction = a.Real("springDistStretchSaturate", 0);
    desc.damperMaxCompressForce = a.Real("damperMaxCompressForce", 0, NX_MAX_F32);
    desc.damperVelCompressSaturate = a.Real("damperVelCompressSaturate", 0, NX_MAX_F32);
    desc.damperMaxStretchForce = a.Real("damperMaxStretchForce", 0, NX_MAX_F32);
    desc.damperVelStretchSaturate = a.Real("damperVelStretchSaturate", 0, NX_MAX_F32);
    if (a.Bad()) {
        LogObjectFileProblem("spring-damper effector not made: bad number " + a.Problem());
        return nullptr;
    }
    desc.body1 = name1 ? NamedActor(name1) : nullptr;
    desc.body2 = name2 ? NamedActor(name2) : nullptr;
    if (!desc.body1 || !desc.body2) {
        // Names one object only: the first when it is missing, even if the second is missing too.
        // An attribute that was left out shows as empty quotes.
        LogObjectFileProblem(std::string("spring-damper effector not made: no object \"") +
                             (desc.body1 ? (name2 ? name2 : "") : (name1 ? name1 : "")) + "\"");
        return nullptr;
    }
    // The spring joins the centres of mass where they stand now, so moving a body before this step
    // changes the rest length.
    desc.pos1 = desc.body1->getCMassGlobalPosition();
    desc.pos2 = desc.body2->getCMassGlobalPosition();
    // The test below is written as "not above 0" so that a distance that is not a number is turned
    // away as well.
    const NxReal rest = desc.pos1.distance(desc.pos2);
    // A spring of no length has no direction to push along.
    if (!(rest > 0)) {
        LogObjectFileProblem("spring-damper effector not made: its objects stand at one point");
        return nullptr;
    }
    desc.springDistRelaxed = rest;
    // The fractions become distances here: bodies 4 apart with fractions 0.5 and 1.5 give 2 and 6.
    desc.springDistCompressSaturate = compressFraction * rest;
    desc.springDistStretchSaturate = stretchFraction * rest;
    return g_NxScene->createSpringAndDamperEffector(desc);
}

// Turns each selected actor in place: its position stays, so a group does not swing round a common
// centre. The angle is in radians, as rotY takes it, so 1.5708 is about a quarter turn.
void RotateObjects(const TiXmlElement* element)
{
    if (!element)
        return;
    ObjectAttributes a(*element);
    // Only the turn about the vertical axis is applied; x and z are read and kept for the files.
    a.Real("x", 0);
    const float y = a.Real("y", 0);
    a.Real("z", 0);
    if (a.Bad()) {
        LogObjectFileProblem("rotation skipped: bad number " + a.Problem());
        return;
    }
    if (y == 0)
        return;
    NxMat33 turn;
    turn.rotY(y);
    // The turn is multiplied on the right, so it acts about the actor's own y axis, after the
    // orientation it already has.
    for (NxActor* actor : g_selectedActors)
        actor->setGlobalOrientation(actor->getGlobalOrientation() * turn);
}

// Adds one offset along the world axes to every selected actor, so their layout among themselves
// is kept. A missing coordinate counts as 0, and a bad one leaves all of them where they were.
void MoveObjects(const TiXmlElement* element)
{
    if (!element)
        return;
    ObjectAttributes a(*element);
    const NxVec3 offset{a.Real("x", 0), a.Real("y", 0), a.Real("z", 0)};
    if (a.Bad()) {
        LogObjectFileProblem("move skipped: bad number " + a.Problem());
        return;
    }
    for (NxActor* actor : g_selectedActors) {
        NxVec3 at = actor->getGlobalPosition();
        at += offset;
        actor->setGlobalPosition(at);
    }
}

void FixedJointAll()
{
    // Links neighbours in selection order into a chain: 4 actors get 3 joints, and 0 or 1 get
    // none. Writing i + 1 < size rather than i < size - 1 keeps an empty selection from wrapping
    // round.
    for (std::size_t i = 0; i + 1 < g_selectedActors.size(); ++i) {
        NxJoint* joint = CreateJoint(NX_JOINT_FIXED, g_selectedActors[i], g_selectedActors[i + 1], NxVec3{0, 0, 0},
                                     NxVec3{0, 1, 0}, 0, 0, 0, 0, 0, nullptr);
        // A pair that gets no joint is passed over and the later pairs are still linked, which
        // leaves the chain in two pieces.
        if (joint)
            joint->setBreakable(kFixedJointAllBreak, kFixedJointAllBreak);
    }
}
