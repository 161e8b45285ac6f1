// The shared ring buffers: where each lock lands and with which flags.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "render/CDynamicBuffers.h"

namespace {

class DynamicBuffers : public rendertest::RenderTest {};

// One lock of n elements and what it must give. A failing step has no start or flags, so those two
// are compared only when the lock succeeds.
struct Step {
    INT n;
    bool succeeds;
    UINT first;
    DWORD flags;
    INT cursorAfter;
};

struct LockCase {
    const char* name;
    std::vector<Step> steps;
};

// Joins the device fixture with a parameter, as each sequence needs a real buffer to lock.
class RingLocks : public rendertest::RenderTest, public ::testing::WithParamInterface<LockCase> {};

// Appending promises not to touch data already handed out, so the device need not wait. Restarting
// gives up the old contents and begins again at 0.
constexpr DWORD kAppend = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK; // 0x1800
constexpr DWORD kRestart = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;    // 0x2800

TEST_P(RingLocks, Sequence)
{
    CDynamicVertexBuffer vb(device, kNormalVertexFvf, 100);
    ASSERT_NE(vb.buffer, nullptr);
    // Three floats of position, three of normal and two of texture coordinate: 12 + 12 + 8 = 32
    // bytes.
    EXPECT_EQ(vb.stride, 32u);
    int index = 0;
    for (const Step& step : GetParam().steps) {
        // A value no step expects, so a lock that forgets to report its start is noticed.
        UINT first = 12345;
        void* p = vb.Lock(step.n, &first);
        EXPECT_EQ(p != nullptr, step.succeeds) << "step " << index;
        if (p) {
            EXPECT_EQ(first, step.first) << "step " << index;
            EXPECT_EQ(d3d8test::LastLockFlags(vb.buffer), step.flags) << "step " << index;
            vb.buffer->Unlock();
            // The buffer was unlocked directly, so the wrapper's own mark has to be cleared by
            // hand.
            vb.locked = 0;
        }
        EXPECT_EQ(vb.cursor, step.cursorAfter) << "step " << index;
        ++index;
    }
}

// With room for 100, locks of 10, 20 and 70 start at 0, 10 and 30 and fill the ring exactly, which
// still counts as appending. A lock that does not fit behind the cursor restarts at 0, and one
// larger than the whole ring fails and leaves the cursor where it was.
INSTANTIATE_TEST_SUITE_P(
    Rings, RingLocks,
    ::testing::Values(LockCase{"FirstLockDiscards", {{10, true, 0, kRestart, 10}}},
                      LockCase{"LaterLocksAppend", {{10, true, 0, kRestart, 10}, {20, true, 10, kAppend, 30}, {70, true, 30, kAppend, 100}}},
                      LockCase{"FullCapacityOnAUsedBufferRestarts",
                               {{10, true, 0, kRestart, 10}, {100, true, 0, kRestart, 100}, {1, true, 0, kRestart, 1}}},
                      LockCase{"TooLargeLeavesTheCursor", {{10, true, 0, kRestart, 10}, {101, false, 0, 0, 10}}},
                      LockCase{"ZeroLocksNothingAtTheCursor", {{10, true, 0, kRestart, 10}, {0, true, 10, kAppend, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DynamicBuffers, IndexRingAndMissingBuffer)
{
    CDynamicIndexBuffer ib(device, 50);
    UINT first = 0;
    ASSERT_NE(ib.Lock(30, &first), nullptr);
    ib.buffer->Unlock();
    EXPECT_EQ(d3d8test::LastLockFlags(ib.buffer), kRestart);
    // 30 + 20 reaches the capacity of 50 exactly, so this must append rather than restart.
    ASSERT_NE(ib.Lock(20, &first), nullptr);
    ib.buffer->Unlock();
    EXPECT_EQ(first, 30u);
    EXPECT_EQ(d3d8test::LastLockFlags(ib.buffer), kAppend);

    CDynamicIndexBuffer none(nullptr, 50);
    EXPECT_EQ(none.Lock(1, &first), nullptr);
}

// A run too large for the ring is the caller's to handle: refused quietly,
// with nothing written to standard error.
TEST_F(DynamicBuffers, ARunTooLargeIsRefusedQuietly)
{
    CDynamicVertexBuffer vb(device, kNormalVertexFvf, 10);
    UINT first = 7;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(vb.Lock(11, &first), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Even a refused lock writes the start, replacing the 7 with 0.
    EXPECT_EQ(first, 0u);
}

TEST_F(DynamicBuffers, SharedBuffersReportFailure)
{
    EXPECT_EQ(CreateSharedBuffers(device), S_OK);
    ASSERT_NE(g_normalVertexBuffer, nullptr);
    EXPECT_EQ(g_normalVertexBuffer->capacity, 20000);
    EXPECT_EQ(g_normalVertexBuffer->desc.Usage, DWORD(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC));
    // The format is position 0x002, normal 0x010 and one texture set 0x100.
    EXPECT_EQ(g_normalVertexBuffer->desc.FVF, 0x112u);
    EXPECT_EQ(g_sharedIndexBuffer->desc.Format, D3DFMT_INDEX16);
    ReleaseSharedBuffers();
    EXPECT_EQ(g_normalVertexBuffer, nullptr);
    // Without a device the buffers cannot be made, and that is a failure.
    EXPECT_EQ(CreateSharedBuffers(nullptr), E_FAIL);
    UINT first = 0;
    // After the failed creation the wrapper object still exists without a buffer behind it, so a
    // lock gives null instead of crashing, and the release below is still needed.
    EXPECT_EQ(g_normalVertexBuffer->Lock(1, &first), nullptr);
    ReleaseSharedBuffers();
}

} // namespace
