// Each kind's particles move as the kind says, over a few fixed steps with
// a seeded generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Headless.h"
#include "render/particles/ParticleMath.h"

using particletest::Effect;
using particletest::Finite;

namespace {

// Seeds the generator before each test, so the random births don't depend on which tests ran
// earlier.
class KindMotion : public ::testing::Test {
protected:
    void SetUp() override { qvx_srand(1234); }
};

// ASSERT_TRUE returns from this helper only: it stops at the first bad vertex, and the calling
// test goes on, marked as failed.
void ExpectAllFinite(const std::vector<kxParticleVertex>& vertices)
{
    for (const auto& v : vertices)
        ASSERT_TRUE(Finite(v));
}

TEST_F(KindMotion, LeafFallPivotsFallAtSpeedAndLeavesDieBelowHeight)
{
    const D3DXVECTOR3 at(0, 20, 0);
    Effect e(R"(<particle type="leaffall" num="12" size="1" speed="5" dimension="4 2 4" radius="1" angle="20"
                          speed_angular="2" height="10"/>)",
             &at);
    EXPECT_EQ(e.Step(0), 0); // no time, no leaves
    // The first step with time in it starts all 12 leaves at once, with three vertices each: 12 x
    // 3 = 36.
    EXPECT_EQ(e.Step(16), 36);
    const float maxSwing = 20 * D3DX_PI / 180;
    for (kxParticleRecord* r : e.Live()) {
        // The start is at y = 20 and the pivots are born 1 to 3 above it. In x they spread over
        // half the dimension to each side: 4 / 2 = 2.
        EXPECT_GE(r->position.y, 21.0f);
        EXPECT_LE(r->position.y, 23.0f);
        EXPECT_LE(std::fabs(r->position.x), 2.0f);
        EXPECT_LE(std::fabs(r->param[0]), maxSwing);
        EXPECT_NEAR(r->start.y, 0.0f, 1e-6); // horizontal swing axis
    }
    std::vector<float> before;
    for (kxParticleRecord* r : e.Live())
        before.push_back(r->position.y);
    e.Step(100);
    std::vector<float> after;
    for (kxParticleRecord* r : e.Live())
        after.push_back(r->position.y);
    // The order of the live list changes between frames, so heights can't be compared by index.
    // Each pivot falls by the same 5 x 0.1 = 0.5, which keeps their ranking, and so sorting both
    // lists pairs them up again.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i], before[i] - 0.5f, 1e-4);
    ExpectAllFinite(e.Fill());

    // 10 below plus the birth height and arm: gone within four seconds.
    int frames = 0;
    while (e->LiveCount() > 0 && frames < 100) {
        e.Step(100);
        ++frames;
    }
    EXPECT_EQ(e->LiveCount(), 0);
    // A lower bound as well, so that leaves which vanish too soon also fail: 15 frames are 1.5 s,
    // or 7.5 units of the fall.
    EXPECT_GT(frames, 15);
}

TEST_F(KindMotion, LeafFallWithoutAngleFlipsItsSwing)
{
    Effect e(R"(<particle type="leaffall" num="1" angle="0"/>)");
    e.Step(16); // burst
    e.Step(16);
    // A reference into the single record. It stays valid over the steps because records keep their
    // place while the live list is rebuilt.
    float& s = e.Live()[0]->param[0];
    e.Step(16);
    const float first = s;
    EXPECT_NEAR(std::fabs(first), 0.005f, 1e-6);
    // With no angle to swing through, the value just changes sign each frame, so two steps bring
    // it back to where it was.
    for (int i = 0; i < 4; ++i) {
        e.Step(16);
        EXPECT_NEAR(s, -first, 1e-6);
        e.Step(16);
        EXPECT_NEAR(s, first, 1e-6);
    }
}

TEST_F(KindMotion, RainFallsToTheBottomFadesAndIsReborn)
{
    Effect e(R"(<particle type="rain" num="50" size="2" speed="10" dimension="10 10 10" direction="0 -1 0"
                          fade_time_msec="100"/>)");
    e.Step(16);
    ASSERT_EQ(e->LiveCount(), 50);
    for (kxParticleRecord* r : e.Live()) {
        EXPECT_GE(r->position.y, -5.0f);
        EXPECT_LE(r->position.y, 5.0f);
        EXPECT_LE(std::fabs(r->position.x), 5.0f);
        // Distance left is the way down to the bottom face.
        EXPECT_NEAR(r->param[0], r->position.y + 5.0f, 1e-4);
        // Each drop draws its own speed between 80 and 100 percent of the given 10.
        EXPECT_GE(r->param[1], 8.0f);
        EXPECT_LE(r->param[1], 10.0f);
        EXPECT_FLOAT_EQ(r->widthFactor, 0.03f);
        EXPECT_EQ(r->colour, 0x00FFFFFFu);
    }
    kxParticleRecord* drop = e.Live()[0];
    const D3DXVECTOR3 p0 = drop->position;
    const float speed = drop->param[1];
    e.Step(50);
    // The drop moves by its own speed, not by the one in the description: at 8 it falls 8 x 0.05 =
    // 0.4 in this step.
    EXPECT_NEAR(drop->position.y, p0.y - speed * 0.05f, 1e-4);
    EXPECT_EQ(drop->position.x, p0.x);
    EXPECT_GT(drop->colour >> 24, 100u); // half-way through the fade in

    // Every drop reaches the bottom within 1.25 s and is reborn inside the box.
    int reborn = 0;
    for (int i = 0; i < 100; ++i) {
        e.Step(20);
        for (kxParticleRecord* r : e.Live()) {
            // It falls on while it fades in and out (its distance counts down
            // only in between): at most speed x (2 fades + 3 frames) further.
            EXPECT_GE(r->position.y, -5.0f - 10 * 0.27f);
            // The timer equals the full 100 ms fade only in the frame of the birth, as later steps
            // count it down. Each rebirth is therefore counted once.
            if (r->state == kxStateFadingIn && r->timer == 100.0f)
                ++reborn;
        }
    }
    EXPECT_GT(reborn, 0);

    e->Stop();
    // Stopped drops may finish their way, so this waits up to 200 x 20 ms = 4 s for the last one
    // to go.
    for (int i = 0; i < 200 && e->LiveCount() > 0; ++i)
        e.Step(20);
    EXPECT_EQ(e->LiveCount(), 0);
    EXPECT_EQ(e.Step(20), 0); // a stopped rain starts nothing new
}

TEST_F(KindMotion, SnowfallSwaysSevenInTenLessOne)
{
    // Seven in ten less one: 10 flakes give 7 - 1 = 6 swaying ones, and 100 give 70 - 1 = 69.
    for (const auto& [num, swaying] : {std::pair<int, int>{10, 6}, {100, 69}}) {
        Effect e("<particle type=\"snowfall\" speed=\"10\" num=\"" + std::to_string(num) + "\"/>");
        e.Step(16);
        int sway = 0;
        for (kxParticleRecord* r : e.Live()) {
            // A nonzero word marks a swaying flake. These fall at 40 to 60 percent of the speed,
            // the straight ones at 80 to 100 percent.
            if (r->word != 0) {
                ++sway;
                EXPECT_GE(r->param[1], 4.0f);
                EXPECT_LE(r->param[1], 6.0f);
                EXPECT_LE(std::fabs(r->param[2]), 0.3f);
            } else {
                EXPECT_GE(r->param[1], 8.0f);
                EXPECT_LE(r->param[1], 10.0f);
            }
        }
        EXPECT_EQ(sway, swaying) << num;
    }
    Effect e(R"(<particle type="snowfall" num="10" speed="10"/>)");
    e.Step(16);
    // The swaying flakes' angles move by the sway step as they fall.
    std::vector<float> angles;
    for (kxParticleRecord* r : e.Live())
        angles.push_back(r->param[2]);
    e.Step(100);
    int moved = 0;
    const auto live = e.Live();
    // A step reverses the live list, so the flake now at i was at size - 1 - i before: of ten,
    // live[0] belongs to angles[9]. This holds as long as no flake dies in between, which 100 ms
    // is too short for.
    for (std::size_t i = 0; i < live.size(); ++i)
        moved += live[i]->word != 0 && live[i]->param[2] != angles[live.size() - 1 - i];
    EXPECT_EQ(moved, 6);
    ExpectAllFinite(e.Fill());
}

TEST_F(KindMotion, LeafBlowRollsOnTrochoidsAndNeedsNoFadeTime)
{
    Effect e(R"(<particle type="leafblow" num="20" speed="2" radius="1" dimension="20 20 20"/>)");
    e.Step(16);
    kxParticleRecord* leaf = e.Live()[0];
    const float t0 = leaf->param[0];
    e.Step(100);
    // No fade time: the fade in is over in the first frame.
    for (kxParticleRecord* r : e.Live())
        EXPECT_NE(r->state, kxStateFadingIn);
    const float t = leaf->param[0];
    // The roll angle param[0] advances by speed x time: 2 x 0.1 = 0.2.
    EXPECT_NEAR(t, t0 + 0.2f, 1e-5);
    EXPECT_FLOAT_EQ(leaf->param[1], leaf->param[2]); // without radius_offset b equals a
    ExpectAllFinite(e.Fill());

    // With a radius offset the leaf rides further out than its hub rolls
    // (b > a), so the trochoid tells the two radii apart.
    Effect wide(R"(<particle type="leafblow" num="20" speed="2" radius="1" radius_offset="3" dimension="20 20 20"/>)");
    wide.Step(16);
    wide.Step(100);
    for (kxParticleRecord* r : wide.Live()) {
        // rt is the roll angle, a the radius of the rolling hub and b the distance of the leaf
        // from it. The expected point is a x rt - b x sin(rt) along x and b x cos(rt) - a along y.
        // If b equalled a, a mix-up of the two would go unseen, hence the strict b > a below.
        const float rt = r->param[0], a = r->param[1], b = r->param[2];
        EXPECT_GE(a, 0.5f);
        EXPECT_LE(a, 1.0f);
        EXPECT_GT(b, a + 1e-3f);
        EXPECT_LE(b, a + 2.0f);
        const D3DXVECTOR3 expected = r->start + D3DXVECTOR3(1, 0, 0) * (a * rt - b * std::sin(rt)) +
                                     D3DXVECTOR3(0, 1, 0) * (b * std::cos(rt) - a);
        EXPECT_NEAR(r->position.x, expected.x, 1e-4);
        EXPECT_NEAR(r->position.y, expected.y, 1e-4);
        EXPECT_NEAR(r->position.z, expected.z, 1e-4);
    }
    ExpectAllFinite(wide.Fill());

    // Leaves at the origin (an attached effect's box) still draw without NaN.
    Effect origin(R"(<particle type="leafblow" num="5" dimension="0 0 0"/>)");
    origin.Step(16);
    origin.Step(16);
    const auto vertices = origin.Fill();
    // All five leaves are still drawn, with three vertices each, although the box has no size and
    // they share one place.
    EXPECT_EQ(vertices.size(), 15u);
    ExpectAllFinite(vertices);
}

TEST_F(KindMotion, SmokeRisesAlongItsDirectionAndALongFrameStartsItAnew)
{
    const D3DXVECTOR3 at(3, 0, 0);
    Effect e(R"(<particle type="smoke" num="30" speed="10" height="50" angle="0" width="0" fade_time_msec="500"/>)",
             &at);
    e.Step(16);
    for (kxParticleRecord* r : e.Live()) {
        // Width 0 still spreads over a 0.2 x 0.2 square across the column.
        EXPECT_LE(std::fabs(r->position.x - 3), 0.1f + 1e-5f);
        EXPECT_LE(std::fabs(r->position.z), 0.1f + 1e-5f);
        EXPECT_EQ(r->direction, D3DXVECTOR3(0, 1, 0));
    }
    kxParticleRecord* puff = e.Live()[0];
    const float y = puff->position.y;
    e.Step(100);
    // 0.1 s at speed 10 is a rise of exactly 1.
    EXPECT_NEAR(puff->position.y, y + 1.0f, 1e-4);

    // A frame longer than the fade drops the column and bursts it anew.
    const D3DXVECTOR3 before = puff->position;
    // 600 ms is more than the 500 ms fade, so the 30 puffs are started again within this step and
    // already count: 30 x 3 = 90 vertices.
    EXPECT_EQ(e.Step(600), 90);
    EXPECT_NE(puff->position, before);
    for (kxParticleRecord* r : e.Live())
        EXPECT_EQ(r->state, kxStateFadingIn);

    // Stopped, a dropped column reports nothing and starts nothing.
    e->Stop();
    EXPECT_EQ(e.Step(600), 0);
}

TEST_F(KindMotion, TornadoClimbsAndTurnsAboutItsAxis)
{
    Effect e(R"(<particle type="tornado" num="20" speed="10" height="40" radius_small="0" radius_big="0"
                          speed_angular="1"/>)");
    e.Step(16);
    ASSERT_EQ(e->points.size(), 5u);
    for (kxParticleRecord* r : e.Live()) {
        EXPECT_LE(r->param[1], 0.1f); // radii 0 and 0 spread over 0.1
        EXPECT_NEAR(r->direction.y, 0.0f, 1e-5);
    }
    kxParticleRecord* p = e.Live()[0];
    const float h = p->param[0];
    const D3DXVECTOR3 radial = p->direction;
    e.Step(100);
    // Param[0] is the height on the axis: 10 x 0.1 = 1 higher after the step.
    EXPECT_NEAR(p->param[0], h + 1.0f, 1e-4);
    // Turned by w x dt about +y.
    EXPECT_NEAR(pmath::Dot(p->direction, radial), std::cos(0.1f), 1e-4);
    // No slope: the particle sits on the axis, offset only by a.
    EXPECT_NEAR(p->position.y, p->param[0], 1e-4);
    ExpectAllFinite(e.Fill());

    Effect flat(R"(<particle type="tornado" height="0"/>)");
    // Without height there is no column to climb, so nothing is started at all.
    EXPECT_EQ(flat.Step(16), 0);
    EXPECT_EQ(flat->LiveCount(), 0);
}

TEST_F(KindMotion, TrailMarksADiscAndAMovingEmitterLeavesALine)
{
    const D3DXVECTOR3 at(1, 2, 3);
    Effect e(R"(<particle type="trail" num="40" radius="2" fade_time_msec="200"/>)", &at);
    e.Step(16);
    for (int i = 0; i < 10; ++i) {
        for (kxParticleRecord* r : e.Live()) {
            // The disc lies across z: marks differ in x and y by at most the radius of 2 and keep
            // the z of the start.
            EXPECT_FLOAT_EQ(r->position.z, 3.0f);
            EXPECT_LE(std::hypot(r->position.x - 1, r->position.y - 2), 2.0f + 1e-4f);
        }
        e.Step(50);
    }

    // Static because the callback is a plain function pointer, and only a lambda without captures
    // converts to one. It is set again on the next line so that a repeated run of the test starts
    // from the same place.
    static D3DXVECTOR3 mover;
    mover = D3DXVECTOR3(0, 0, 0);
    Effect moving(R"(<particle type="trail" num="40" radius="0" fade_time_msec="200"/>)", nullptr,
                  [](float* p, float*, void*) {
                      p[0] = mover.x;
                      p[1] = mover.y;
                      p[2] = mover.z;
                  });
    for (int i = 0; i < 30; ++i) {
        mover.x = float(i);
        moving.Step(20);
    }
    // Radius 0: every mark lies on the path, spread over past positions.
    float low = 1e9f, high = -1e9f;
    for (kxParticleRecord* r : moving.Live()) {
        EXPECT_FLOAT_EQ(r->position.y, 0.0f);
        low = std::min(low, r->position.x);
        high = std::max(high, r->position.x);
    }
    // The emitter moves one unit per 20 ms step, so about ten units of its path fit into one 200
    // ms fade. Asking for five leaves room for marks that have already died.
    EXPECT_GE(high - low, 5.0f);
}

TEST_F(KindMotion, FireworkHeadsFlyUpBurstAndFall)
{
    const D3DXVECTOR3 at(0, 5, 0);
    Effect e(R"(<particle type="firework" num="10" speed="50" radius="10" fade_time_msec="400"/>)", &at);
    // Ten heads with ten more records each are 110 records, and three vertices for each make 330.
    EXPECT_EQ(e.Step(16), 330);
    int heads = 0;
    for (kxParticleRecord* r : e.Live()) {
        EXPECT_EQ(r->position, at);
        // At the start only the heads are fading in, so this state tells them from the other
        // records. They never set off downwards.
        heads += r->state == kxStateFadingIn;
        if (r->state == kxStateFadingIn) {
            EXPECT_GE(r->direction.y, 0.0f);
        }
    }
    EXPECT_EQ(heads, 10);
    // Burst heads sag: they fall under gravity, frame after frame.
    int falling = 0;
    for (int i = 0; i < 40; ++i) {
        // Keeps record pointers with their heights, since the order of the live list isn't stable.
        // Only records alive both before and after the step are compared, as one that changes
        // state may be moved or reused.
        std::vector<std::pair<kxParticleRecord*, float>> before;
        for (kxParticleRecord* r : e.Live())
            if (r->state == kxStateAlive)
                before.emplace_back(r, r->position.y);
        e.Step(20);
        for (const auto& [r, y] : before) {
            if (r->state == kxStateAlive) {
                EXPECT_LT(r->position.y, y);
                ++falling;
            }
        }
    }
    // Without this the loop above could pass by comparing nothing.
    EXPECT_GT(falling, 0);
    ExpectAllFinite(e.Fill());
    for (int i = 0; i < 100 && e->LiveCount() > 0; ++i)
        e.Step(20);
    EXPECT_EQ(e->LiveCount(), 0); // no rebirth
}

TEST_F(KindMotion, FireworkOfAThousandHoldsElevenThousandRecords)
{
    Effect e(R"(<particle type="firework" num="1000"/>)");
    EXPECT_EQ(e->Records().size(), 11000u);
    EXPECT_EQ(e.Step(16), 33000);
}

struct Box {
    D3DXVECTOR3 centre, half;
};
// The owner's report, as an instance asks for it: three floats of position, and the box as lowest
// corner followed by highest corner. Box is null when the caller wants the position alone.
void ReportBox(float* position, float* box, void* owner)
{
    const Box& b = *static_cast<Box*>(owner);
    position[0] = b.centre.x;
    position[1] = b.centre.y;
    position[2] = b.centre.z;
    if (box) {
        const D3DXVECTOR3 lo = b.centre - b.half, hi = b.centre + b.half;
        const float values[6] = {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
        std::copy(values, values + 6, box);
    }
}

TEST_F(KindMotion, OreolPulsesRoundTheOwnersBox)
{
    Box owner{D3DXVECTOR3(4, 5, 6), D3DXVECTOR3(1, 1, 1)};
    Effect e(R"(<particle type="oreol" speed="2" radius_offset="2" fade_time_msec="0"/>)", nullptr, ReportBox,
             &owner);
    // The halo is two records drawn as one quad: two triangles, six vertices.
    EXPECT_EQ(e.Step(16), 6);
    for (int i = 0; i < 20; ++i) {
        e.Step(50);
        const float offset = e->Records()[0].param[0];
        EXPECT_GE(offset, 0.0f);
        EXPECT_LE(offset, 2.0f);
        const auto v = e.Fill();
        ASSERT_EQ(v.size(), 6u);
        // Half the quad's side is the projected box radius plus the pulse.
        const D3DXVECTOR3 side = D3DXVECTOR3(v[1].x, v[1].y, v[1].z) - D3DXVECTOR3(v[2].x, v[2].y, v[2].z);
        const float radius = pmath::Length(side) / 2 - offset;
        EXPECT_GE(radius, 1.41f);
        EXPECT_LE(radius, 1.74f);
    }
    e->Stop();
    e.Step(16);
    EXPECT_EQ(e->LiveCount(), 0); // no fade time: gone in the next frame
    EXPECT_EQ(e.Step(16), 0);     // and it does not start again
}

// Detached from its owner (who is gone), a halo fades where and as large as
// it last was, round the last box the owner reported.
TEST_F(KindMotion, ADetachedOreolFadesRoundItsLastBox)
{
    Box owner{D3DXVECTOR3(4, 5, 6), D3DXVECTOR3(1, 1, 1)};
    Effect e(R"(<particle type="oreol" speed="0" radius_offset="0" speed_angular="0" fade_time_msec="500"/>)",
             nullptr, ReportBox, &owner);
    e.Step(16);
    e.Step(16);
    const auto Extent = [](const std::vector<kxParticleVertex>& v) {
        return pmath::Length(D3DXVECTOR3(v[1].x, v[1].y, v[1].z) - D3DXVECTOR3(v[2].x, v[2].y, v[2].z));
    };
    // The two triangles share a diagonal, so the mean of their six vertices is the centre of the
    // quad.
    const auto Centre = [](const std::vector<kxParticleVertex>& v) {
        D3DXVECTOR3 c;
        for (const auto& p : v)
            c += D3DXVECTOR3(p.x, p.y, p.z) / float(v.size());
        return c;
    };
    const auto before = e.Fill();
    ASSERT_EQ(before.size(), 6u);
    ASSERT_GT(Extent(before), 2.0f);
    // What the manager's DetachOwner does.
    e->owner = nullptr;
    e->callback = nullptr;
    e->Stop();
    e.Step(100);
    // 100 of the 500 ms fade are over, so the halo must still be there for the comparison to mean
    // anything.
    ASSERT_GT(e->LiveCount(), 0);
    const auto fading = e.Fill();
    ASSERT_EQ(fading.size(), 6u);
    EXPECT_NEAR(Extent(fading), Extent(before), 1e-4);
    const D3DXVECTOR3 centreBefore = Centre(before), centreFading = Centre(fading);
    EXPECT_NEAR(centreFading.x, centreBefore.x, 1e-4);
    EXPECT_NEAR(centreFading.y, centreBefore.y, 1e-4);
    EXPECT_NEAR(centreFading.z, centreBefore.z, 1e-4);
}

TEST_F(KindMotion, OreolOnAPlaneAndAtAFixedPosition)
{
    Box owner{D3DXVECTOR3(0, 7, 0), D3DXVECTOR3(1, 1, 1)};
    Effect shadow(R"(<particle type="oreol" radius="3" shadow_plane="0 1 0" shadow_position="0 0.5 0"/>)", nullptr,
                  ReportBox, &owner);
    shadow.Step(16);
    shadow.Step(16);
    for (const auto& v : shadow.Fill())
        EXPECT_NEAR(v.y, 0.5f, 1e-5);

    // Without an owner the halo stays where it was started.
    const D3DXVECTOR3 at(10, 2, 0);
    Effect fixed(R"(<particle type="oreol" radius="3" speed="0" radius_offset="0"/>)", &at);
    fixed.Step(16);
    fixed.Step(16);
    D3DXVECTOR3 centre;
    for (const auto& v : fixed.Fill())
        centre += D3DXVECTOR3(v.x, v.y, v.z) / 6.0f;
    EXPECT_NEAR(centre.x, 10.0f, 1e-4);
    EXPECT_NEAR(centre.y, 2.0f, 1e-4);
}

TEST_F(KindMotion, FlashGrowsThenFadesAndLiesAcrossItsDirection)
{
    Effect e(R"(<particle type="flash" size="10" speed="20" fade_time_msec="200" direction="0 1 0"/>)");
    e.Step(100);
    // The size grows by speed x time: 20 x 0.1 = 2, then 20 x 0.25 = 5 more, making 7.
    EXPECT_NEAR(e->Records()[0].size, 2.0f, 1e-5);
    e.Step(250);
    EXPECT_NEAR(e->Records()[0].size, 7.0f, 1e-5);
    const auto v = e.Fill();
    ASSERT_EQ(v.size(), 6u);
    for (const auto& p : v)
        EXPECT_NEAR(p.y, 0.0f, 1e-6); // flat in the horizontal plane
    // Every texture corner appears once.
    int corners = 0;
    // Each corner (u, v) sets bit 2u + v, so the four corners together give 1 + 2 + 4 + 8 = 15.
    for (const auto& p : v)
        corners |= 1 << (int(p.u) * 2 + int(p.v));
    EXPECT_EQ(corners, 15);
    e.Step(200); // full size, fading starts
    // 7 + 20 x 0.2 would be 11, but growth stops at the given size of 10.
    EXPECT_EQ(e->Records()[0].size, 10.0f);
    e.Step(100);
    // Half of the 200 ms fade is over, so alpha is about half of 255.
    EXPECT_NEAR(int(e->Records()[0].colour >> 24), 128, 1);
    e.Step(150);
    EXPECT_EQ(e->LiveCount(), 0);
}

TEST_F(KindMotion, TravellingLaserReachesItsEndThenFades)
{
    static D3DXVECTOR3 shooter;
    shooter = D3DXVECTOR3(0, 0, 0);
    Effect e(R"(<particle type="laser" speed="100" fade_time_msec="400"/>)", nullptr,
             [](float* p, float*, void*) {
                 p[0] = shooter.x;
                 p[1] = shooter.y;
                 p[2] = shooter.z;
             });
    e->secondPoint = D3DXVECTOR3(0, 0, 50);
    EXPECT_EQ(e.Step(16), 18);
    for (int i = 0; i < 25; ++i)
        e.Step(20);
    // 25 steps of 20 ms at speed 100 cover 50 units, the whole way to the far end. The tolerance
    // of 2 is the distance of one step.
    EXPECT_NEAR(e->Records()[0].param[0], 50.0f, 2.0f);
    EXPECT_EQ(e->Records()[1].position.z, 50.0f);
    // Reached: it fades over a quarter of the fade time.
    for (int i = 0; i < 6; ++i)
        e.Step(20);
    EXPECT_EQ(e->LiveCount(), 0);

    Effect stopped(R"(<particle type="laser" speed="10" fade_time_msec="400"/>)", nullptr,
                   [](float* p, float*, void*) {
                       p[0] = shooter.x;
                       p[1] = shooter.y;
                       p[2] = shooter.z;
                   });
    stopped->secondPoint = D3DXVECTOR3(0, 0, 50);
    stopped.Step(16);
    stopped.Step(100);
    stopped->Stop();
    EXPECT_TRUE(stopped->callback != nullptr); // the laser keeps following
    shooter = D3DXVECTOR3(3, 0, 0);
    stopped.Step(500);
    EXPECT_EQ(stopped->Records()[0].position.x, 3.0f);
    // Six records are still alive 500 ms after the stop, which is longer than the fade time of
    // 400: a stopped laser runs on its own clock of 1000 ms.
    EXPECT_EQ(stopped->LiveCount(), 6);
    stopped.Step(600); // 1000 ms after the stop
    EXPECT_EQ(stopped->LiveCount(), 0);
}

TEST_F(KindMotion, LaserWithoutAFarEndDrawsNothing)
{
    Effect e(R"(<particle type="laser" speed="0"/>)");
    EXPECT_EQ(e.Step(16), 0);
    EXPECT_EQ(e->LiveCount(), 6); // alive, waiting for its far end
    EXPECT_TRUE(e.Fill().empty());
    e->secondPoint = D3DXVECTOR3(5, 0, 0);
    // Setting the far end later is enough. The same six records are now drawn, with three vertices
    // each.
    EXPECT_EQ(e.Step(16), 18);
    const auto v = e.Fill();
    EXPECT_EQ(v.size(), 18u);
    ExpectAllFinite(v);
}

TEST_F(KindMotion, LightningLivesExactlyItsFadeTime)
{
    Effect e(R"(<particle type="lightning" num="2" fade_time_msec="400"/>)");
    e->secondPoint = D3DXVECTOR3(0, 30, 0);
    EXPECT_EQ(e.Step(16), 18); // one segment and two caps
    EXPECT_EQ(e.Fill().size(), 18u);
    e->Stop(); // ignored
    int elapsed = 0;
    while (e->LiveCount() > 0 && elapsed < 2000) {
        e.Step(10);
        elapsed += 10;
    }
    // The first step of 16 ms starts the bolt and doesn't count towards its life. The limit of
    // 2000 in the loop only keeps a bolt that doesn't die from hanging the test.
    EXPECT_EQ(elapsed, 400);

    Effect bolt(R"(<particle type="lightning" num="10" shake_coeff="0.2"/>)");
    bolt->secondPoint = D3DXVECTOR3(0, 0, 45);
    bolt.Step(16);
    const auto& records = bolt->Records();
    // The shake leaves the last point alone: it sits exactly on the far end. The points between
    // keep their order along the bolt.
    EXPECT_EQ(records.back().position, D3DXVECTOR3(0, 0, 45));
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_GE(records[i].position.z, records[i - 1].position.z);
    const auto v = bolt.Fill();
    // Ten points make nine segments, and the two caps bring it to 11 quads: 11 x 6 = 66.
    EXPECT_EQ(v.size(), 66u);
    ExpectAllFinite(v);
}

TEST_F(KindMotion, WaterBubblesGrowAndLieOnTheirPlane)
{
    const D3DXVECTOR3 at(2, 7, 3);
    Effect e(R"(<particle type="waterbubble" shadow_position="0 0 0"/>)", &at);
    e.Step(16);
    for (kxParticleRecord* r : e.Live()) {
        EXPECT_GE(r->size, 2.5f);
        EXPECT_LE(r->size, 5.0f);
        // The start is at y = 7, but the shadow position puts the bubbles at y = 0. They keep the
        // start's x and z and spread at most 5 around them, half the default radius of 10.
        EXPECT_NEAR(r->position.y, 0.0f, 1e-5);
        EXPECT_LE(std::hypot(r->position.x - 2, r->position.z - 3), 5.0f + 1e-4f);
    }
    kxParticleRecord* bubble = e.Live()[0];
    const float size = bubble->size;
    e.Step(200);
    // The default speed of 4.5 is the growth per second: 4.5 x 0.2 = 0.9.
    EXPECT_NEAR(bubble->size, size + 0.9f, 1e-4);
    const auto v = e.Fill();
    for (const auto& p : v)
        EXPECT_NEAR(p.y, 0.0f, 1e-5);
    // The same vertices whatever the camera does.
    const auto other = e.Fill(particletest::CameraMatrix(D3DXVECTOR3(30, 40, 10), D3DXVECTOR3(0, 0, 0)));
    ASSERT_EQ(v.size(), other.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(v[i].x, other[i].x);
}

TEST_F(KindMotion, ZeroFadeTimesNeverDivideByZero)
{
    for (const char* type : {"rain", "snowfall", "leafblow", "smoke", "tornado", "trail", "firework", "oreol",
                             "flash", "laser", "lightning", "waterbubble", "leaffall"}) {
        Effect e(std::string("<particle type=\"") + type + "\" num=\"20\" fade_time_msec=\"0\" size=\"0\"/>");
        // The laser and the lightning need a far end before they draw; without it their vertices
        // would go unchecked. The other kinds get it too, to keep the loop simple.
        e->secondPoint = D3DXVECTOR3(0, 10, 0);
        // A step of no time comes first and again after a real one, so a division by the frame
        // time would show up as well as one by the fade time or the size.
        for (float dt : {0.0f, 16.0f, 0.0f, 50.0f, 16.0f}) {
            e.Step(dt);
            if (e->LiveCount() > 0)
                ExpectAllFinite(e.Fill());
        }
    }
}

} // namespace
