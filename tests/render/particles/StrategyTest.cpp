// The buffer sizes and the drawing strategy the frame totals choose, and
// that every particle reported is drawn under both strategies.
#include <gtest/gtest.h>

#include "DeviceScene.h"

using particletest::DeviceScene;

namespace {

class Strategy : public DeviceScene {
protected:
    // Smoke of n particles reports 3 n vertices every frame.
    kxParticleInstanceDX* Smoke(int n)
    {
        files->Write("smoke" + std::to_string(n), "<particle type=\"smoke\" size=\"0.5\" num=\"" + std::to_string(n) + "\"/>");
        return Manager().Start(("smoke" + std::to_string(n)).c_str());
    }
    unsigned DrawnTriangles()
    {
        d3d8test::ResetDrawCounters(device);
        device->BeginScene();
        Manager().Render();
        device->EndScene();
        return d3d8test::GetDrawCounters(device).primitives;
    }
};

TEST_F(Strategy, NothingWithoutADevice)
{
    ASSERT_NE(Smoke(10), nullptr);
    Manager().ReleaseDevice();
    Manager().Update(16);
    EXPECT_EQ(Manager().GetTotal(), 0);
    EXPECT_FALSE(Manager().Render());
    EXPECT_EQ(Manager().Instances()[0]->LiveCount(), 0); // not even updated
}

TEST_F(Strategy, TotalsUpToTenThousandUseOneLockWithHeadroom)
{
    ASSERT_NE(Smoke(3333), nullptr);
    Manager().Update(16);
    EXPECT_EQ(Manager().GetTotal(), 9999);
    EXPECT_EQ(Manager().GetStrategy(), kxParticleManagerDX::StrategySingleLock);
    EXPECT_EQ(Manager().GetCapacity(), 10099);
    EXPECT_EQ(DrawnTriangles(), 3333u);

    // A buffer large enough is kept, never shrunk.
    Manager().Instances()[0]->SetBit(kxParticleInstanceDX::BitKill, true);
    EXPECT_EQ(DrawnTriangles(), 0u);
    ASSERT_NE(Smoke(10), nullptr);
    Manager().Update(16);
    EXPECT_EQ(Manager().GetCapacity(), 10099);
}

TEST_F(Strategy, AboveTenThousandFlushesThroughABufferOfTheLargestInstance)
{
    ASSERT_NE(Smoke(3333), nullptr);
    Manager().Update(16);
    ASSERT_NE(Smoke(1), nullptr);
    Manager().Update(16);
    EXPECT_EQ(Manager().GetStrategy(), kxParticleManagerDX::StrategyFlushing);
    EXPECT_EQ(Manager().GetCapacity(), 10000);
    EXPECT_EQ(DrawnTriangles(), 3334u);

    ASSERT_NE(Smoke(4000), nullptr);
    Manager().Update(16);
    EXPECT_EQ(Manager().GetStrategy(), kxParticleManagerDX::StrategyFlushing);
    EXPECT_EQ(Manager().GetCapacity(), 12000);
    EXPECT_EQ(Manager().GetTotal(), 12000);
    EXPECT_EQ(DrawnTriangles(), 7334u);
}

TEST_F(Strategy, FollowingInstancesThatLookTheSameDrawAsOne)
{
    files->Write("rain", R"(<particle type="rain" num="5"/>)");
    ASSERT_NE(Smoke(10), nullptr);
    ASSERT_NE(Smoke(10), nullptr);
    ASSERT_NE(Manager().Start("rain"), nullptr); // other states: its own draw
    ASSERT_NE(Smoke(20), nullptr);
    Manager().Update(16);
    EXPECT_EQ(DrawnTriangles(), 45u);
    EXPECT_EQ(d3d8test::GetDrawCounters(device).drawCalls, 3u);
}

TEST_F(Strategy, AThousandFireworksFlush)
{
    files->Write("fireworks", R"(<particle name="red" type="firework" num="1000"/>)");
    ASSERT_NE(Manager().Start("fireworks/red"), nullptr);
    Manager().Update(16);
    EXPECT_EQ(Manager().GetStrategy(), kxParticleManagerDX::StrategyFlushing);
    EXPECT_EQ(Manager().GetCapacity(), 33000);
    EXPECT_EQ(DrawnTriangles(), 11000u);
}

TEST_F(Strategy, AnInstanceTooLargeForTheBufferIsSkippedNotRetriedForever)
{
    ASSERT_NE(Smoke(4000), nullptr);
    Manager().Update(16);
    // Grown after the frame's update: its fill wants more than any buffer
    // the update sized, even an empty one.
    kxParticleInstanceDX* late = Smoke(4500);
    ASSERT_NE(late, nullptr);
    late->Update(16);
    ASSERT_NE(Smoke(10), nullptr);
    Manager().Instances().back()->Update(16);
    EXPECT_EQ(DrawnTriangles(), 4010u);
}

} // namespace
