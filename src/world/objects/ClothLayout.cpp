// Building a cloth: its nodes, the springs between them, the corners that
// hang it from named actors, and what its Cloth element says.
#include "world/objects/CCloth.h"

#include "platform/physics/NxPhysics.h"
#include "render/CDynamicBuffers.h"
#include "world/objects/ObjectFileAttributes.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/JointFactory.h"
#include "world/physics/PhysicsScene.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

namespace {

// The corner joints' names live as long as the run, as the joints keep them.
std::deque<std::string> g_cornerJointNames;
// Numbered from 0 up, so that no two corner joints of a run share a name.
int g_cornerJointCounter = 0;

// Ties two nodes with a spring whose rest length is their distance at this moment, so both must
// already stand where the cloth should rest. A null node or a missing scene makes no spring.
void JoinSpring(NxActor* a, NxActor* b)
{
    if (!a || !b || !g_NxScene)
        return;
    const NxVec3 pa = a->getCMassGlobalPosition();
    const NxVec3 pb = b->getCMassGlobalPosition();
    const float length = (pb - pa).magnitude();
    NxSpringAndDamperEffectorDesc desc;
    NxSpringAndDamperEffector* spring = g_NxScene->createSpringAndDamperEffector(desc);
    if (!spring)
        return;
    spring->setBodies(a, pa, b, pb);
    // The lengths of full push, rest and full pull, then the two largest forces. For nodes 2
    // apart, the push reaches its limit of 1 at a length of 0.2 and the pull its limit of 4 at a
    // length of 4.
    spring->setLinearSpring(0.1f * length, length, 2.0f * length, 1.0f, 4.0f);
    spring->setLinearDamper(-0.5f, 0.5f, 0.25f, 0.25f);
    // Never asleep: a sleeping node would hang in the air when the others move.
    a->wakeUp(1e10f);
    b->wakeUp(1e10f);
}

} // namespace

NxActor* CreateClothNode(const NxVec3& position, float radius, float density)
{
    if (!g_NxScene)
        return nullptr;
    NxSphereShapeDesc sphere;
    sphere.radius = radius;
    NxBodyDesc body;
    body.linearDamping = 0.5f;
    body.angularDamping = 0.05f;
    body.flags |= NX_BF_FROZEN_ROT;
    body.solverIterationCount = 4;
    body.wakeUpCounter = 0.4f;
    NxActorDesc desc;
    desc.shapes.push_back(&sphere);
    // A density of 0 gives no body, which makes the node a static actor that springs cannot move.
    desc.body = density != 0.0f ? &body : nullptr;
    desc.density = density;
    desc.globalPose.t = position;
    return g_NxScene->createActor(desc);
}

void CCloth::ClampSize(std::int32_t& c, std::int32_t& r)
{
    // Every node is a vertex of the shared buffer, and each row pair takes
    // two indices per column.
    c = std::clamp(c, 1, kSharedBufferCapacity);
    r = std::clamp(r, 1, kSharedBufferCapacity / c);
    // Cuts the rows until the strips' indices fit. If the capacity were 100, 10 columns and 10
    // rows would need 2 * 10 * 9 = 180 indices; 100 / 20 + 1 leaves 6 rows, which need exactly
    // 100.
    if (r > 1 && 2 * c * (r - 1) > kSharedBufferCapacity)
        r = kSharedBufferCapacity / (2 * c) + 1;
}

// Side, upright and two diagonal springs per cell, matching the loops of CreateSprings: 4 columns
// and 3 rows give 9 + 8 + 12 = 29.
int CCloth::SpringCount(std::int32_t c, std::int32_t r)
{
    return r * (c - 1) + c * (r - 1) + 2 * (r - 1) * (c - 1);
}

void CCloth::LayoutNodes(const NxVec3& centre)
{
    // Laid out once: a second layout would leave a grid without springs
    // and actors no record owns.
    if (!actors.empty())
        return;
    ClampSize(columns, rows);
    for (int r = 0; r < rows; ++r) {
        // Row 0 is fWidth2 wide and later rows approach fWidth without reaching it: with 4 rows,
        // fWidth 8 and fWidth2 4, the widths are 4, 5, 6 and 7.
        const float rowWidth =
            fWidth + static_cast<float>(rows - r) / static_cast<float>(rows) * (fWidth2 - fWidth);
        columnSpacing = rowWidth / static_cast<float>(columns);
        for (int c = 0; c < columns; ++c) {
            // Centred on the given point: 4 columns spaced 1 apart stand at x offsets -1.5, -0.5,
            // 0.5 and 1.5.
            const NxVec3 at = centre + NxVec3{static_cast<float>(c) * columnSpacing +
                                                  static_cast<float>(1 - columns) * columnSpacing / 2.0f,
                                              static_cast<float>(r) * rowSpacing +
                                                  static_cast<float>(1 - rows) * rowSpacing / 2.0f,
                                              0.0f};
            NxActor* node = CreateClothNode(at, kNodeRadius, kNodeDensity);
            // A node that fails leaves the list short; CreateSprings and UpdateMesh then refuse
            // the grid, as r * columns + c would pick the wrong nodes.
            if (!node)
                continue;
            node->userData = this;
            actors.push_back(node);
        }
    }
    if (actors.empty())
        return;
    SetGroup(2);
    actor = actors.front();
    g_nextObjectId += static_cast<std::int32_t>(actors.size()) - 1;
}

int CCloth::CreateSprings()
{
    if (rows < 1 || static_cast<std::int64_t>(actors.size()) < static_cast<std::int64_t>(columns) * rows)
        return 0;
    int made = 0;
    auto node = [&](int r, int c) { return actors[static_cast<std::size_t>(r * columns + c)]; };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Each node looks only to the right and up, so no pair is joined twice.
            const bool right = c < columns - 1;
            const bool up = r < rows - 1;
            if (right) {
                JoinSpring(node(r, c), node(r, c + 1));
                ++made;
            }
            if (up) {
                JoinSpring(node(r, c), node(r + 1, c));
                ++made;
            }
            // Both diagonals of the cell, so that it resists being sheared into a slant.
            if (right && up) {
                JoinSpring(node(r, c + 1), node(r + 1, c));
                JoinSpring(node(r + 1, c + 1), node(r, c));
                made += 2;
            }
        }
    }
    return made;
}

bool CCloth::JoinCorner(NxActor* namedActor, int index)
{
    if (!namedActor || index < 0 || index >= static_cast<int>(actors.size()))
        return false;
    NxActor* node = actors[static_cast<std::size_t>(index)];
    // The anchor is the node's centre as it stands now, so the node must be in its place before
    // this call.
    NxJoint* joint = CreateJointByName("NX_JOINT_SPHERICAL", namedActor, node, node->getCMassGlobalPosition(),
                                       NxVec3{0, 1, 0}, 0, 0, 0.0, 0.0, 0, nullptr);
    if (!joint)
        return false;
    joint->setBreakable(100.0f, 100.0f);
    // The joint is given a pointer into this string; push_back on a deque leaves the older strings
    // where they are, so names set earlier stay valid.
    g_cornerJointNames.push_back("NX_JOINT_FIXED" + std::to_string(g_cornerJointCounter++));
    joint->setName(g_cornerJointNames.back().c_str());
    return true;
}

void CCloth::LoadExtra(const TiXmlElement* element)
{
    if (!element)
        return;
    ObjectAttributes a(*element);
    if (a.Int("cloth", 0) == 0)
        return;
    // Only the Cloth element lays out, once the reader has taken the
    // placeholder actor away: nodes from the Extra element as well would make
    // a second grid, and nodes beside the placeholder would leave it stray.
    if (std::string(element->Value()) != "Cloth" || !actors.empty()) {
        LogObjectFileProblem("a cloth is laid out once; a second cloth attribute is ignored");
        return;
    }
    columns = a.Int("width", columns);
    rows = a.Int("height", rows);
    // Comes before the spacings below, as it rules out a division by zero.
    ClampSize(columns, rows);
    fWidth = a.Real("fWidth", fWidth);
    fWidth2 = a.Real("fWidth2", fWidth2);
    fHeight = a.Real("fHeight", fHeight);
    columnSpacing = fWidth2 / static_cast<float>(columns);
    rowSpacing = fHeight / static_cast<float>(rows);
    const NxVec3 translation = a.Vector("translation", NxVec3{0, 0, 0});
    if (a.Has("wind")) {
        wind = a.Vector("wind", NxVec3{0, 0, 0});
        flags |= kHasWind;
    }
    LayoutNodes(translation);
    CreateSprings();
    // Moved before the corners are hung, because JoinCorner anchors each joint where its node is
    // at that time.
    MoveBy(world._41, world._42, world._43);

    const auto named = [](const char* name) -> NxActor* {
        auto it = g_namedActors.find(name);
        return it == g_namedActors.end() ? nullptr : it->second;
    };
    // The upper corners are in the last row: with 4 columns and 3 rows, lu hangs node 8 and ru
    // node 11.
    if (const char* lu = element->Attribute("lu"))
        JoinCorner(named(lu), (rows - 1) * columns);
    if (const char* ru = element->Attribute("ru"))
        JoinCorner(named(ru), columns * rows - 1);
    struct LowCorner {
        const char* attribute;
        int node;
        NxVec3 shift;
    };
    for (const LowCorner& corner :
         {LowCorner{"ld", 0, NxVec3{-0.15f, 0.25f, 0}}, LowCorner{"rd", columns - 1, NxVec3{0.15f, 0.25f, 0}}}) {
        const char* name = element->Attribute(corner.attribute);
        NxActor* post = name ? named(name) : nullptr;
        if (!post || corner.node >= static_cast<int>(actors.size()))
            continue;
        NxActor* node = actors[static_cast<std::size_t>(corner.node)];
        // The springs already have their rest lengths, so this shift outward and up strains the
        // cloth. It must precede the joint, which then holds the node at the shifted place.
        node->setGlobalPosition(node->getGlobalPosition() + corner.shift);
        JoinCorner(post, corner.node);
    }
}
