// Values too large for the simulation's floats are bad data: the layer refuses
// them as it refuses infinities, rather than making infinite masses and
// poses of NaN.
#include <cmath>
#include <string>
#include <vector>

#include "SceneFixture.h"

namespace {

struct HugeActorCase {
    std::string name;
    NxReal radius;
    NxReal density;
    NxVec3 at;
    bool dynamic;
};

class HugeActor : public SceneTest, public ::testing::WithParamInterface<HugeActorCase> {};

TEST_P(HugeActor, IsRefused)
{
    const HugeActorCase& c = GetParam();
    NxSphereShapeDesc shape;
    shape.radius = c.radius;
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.body = c.dynamic ? &body : nullptr;
    desc.density = c.density;
    desc.globalPose.t = c.at;
    EXPECT_EQ(scene->createActor(desc), nullptr);
    EXPECT_EQ(scene->getNbActors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HugeActor,
    ::testing::Values(HugeActorCase{"DensityBeyondAFloatsMass", 1.0f, 3e38f, NxVec3(0, 0, 0), true},
                      HugeActorCase{"RadiusWhoseVolumeOverflows", 1e30f, 1.0f, NxVec3(0, 0, 0), true},
                      HugeActorCase{"HugeStaticRadius", 1e30f, 1.0f, NxVec3(0, 0, 0), false},
                      HugeActorCase{"HugePosition", 1.0f, 1.0f, NxVec3(3e38f, 0, 0), true}),
    [](const ::testing::TestParamInfo<HugeActorCase>& info) { return info.param.name; });

} // namespace
