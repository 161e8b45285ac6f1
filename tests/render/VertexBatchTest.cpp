// The quad batcher: growth, draw counts, texture changes, callbacks, and the
// stream it leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RenderFixture.h"
#include "render/kxVertexBatchDX.h"

namespace {

// The field order has to follow kFvf: position with rhw, then the diffuse colour, then one pair of
// texture coordinates. That makes seven 4-byte values, so the stride is 28 bytes.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Filled by Record and emptied in SetUp, so a test sees only the callbacks of its own batches, in
// the order they ran.
std::vector<std::pair<bool, void*>> g_calls;
void Record(IDirect3DDevice8*, bool before, void* element) { g_calls.emplace_back(before, element); }

class VertexBatch : public rendertest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        g_calls.clear();
        // Room for 60 vertices, which is ten quads; the growth test relies on 90 not fitting.
        batch.CreateBuffer(device, kFvf, sizeof(ScreenVertex), 60);
        // The result is judged by the buffer itself. A failure here keeps the test body from
        // running.
        ASSERT_NE(batch.buffer, nullptr);
    }
    void TearDown() override
    {
        batch.ReleaseBuffer(true);
        RenderTest::TearDown();
    }
    // Queues one quad as two triangles and writes the vertices straight into the memory Reserve
    // returns; nothing is drawn until a flush. The ASSERT leaves only this helper, so a test
    // carries on after a failed reservation, with the failure recorded.
    void Quad(float x0, float y0, float x1, float y1, D3DCOLOR colour, IDirect3DBaseTexture8* texture = nullptr)
    {
        auto* v = static_cast<ScreenVertex*>(batch.Reserve(6, D3DPT_TRIANGLELIST, texture, nullptr, nullptr));
        ASSERT_NE(v, nullptr);
        // Both triangles share the diagonal from (x1, y0) to (x0, y1) and wind the same way. With
        // rhw at 1 the coordinates are plain screen pixels, and a depth of 0.5 lies in front of
        // the cleared 1.0.
        const ScreenVertex q[6] = {{x0, y0, 0.5f, 1, colour, 0, 0}, {x1, y0, 0.5f, 1, colour, 1, 0},
                                   {x0, y1, 0.5f, 1, colour, 0, 1}, {x1, y0, 0.5f, 1, colour, 1, 0},
                                   {x1, y1, 0.5f, 1, colour, 1, 1}, {x0, y1, 0.5f, 1, colour, 0, 1}};
        std::memcpy(v, q, sizeof q);
    }
    kxVertexBatchDX batch;
};

TEST_F(VertexBatch, QuadsLightExactlyTheirPixels)
{
    rendertest::UseVertexColour(device);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_TRUE(batch.Begin(false));
    Quad(9.5f, 9.5f, 19.5f, 19.5f, 0xFFFFFFFF); // pixel edges half a pixel before the centres
    batch.Flush(false);
    d3d8test::Image image;
    ASSERT_TRUE(d3d8test::ReadBackBuffer(device, image));
    int lit = 0;
    for (unsigned y = 0; y < 40; ++y)
        for (unsigned x = 0; x < 40; ++x) {
            const bool on = image.Pixel(x, y)[0] > 128;
            EXPECT_EQ(on, x >= 10 && x < 20 && y >= 10 && y < 20) << x << "," << y;
            lit += on;
        }
    // Columns and rows 10 to 19 have their centres between 9.5 and 19.5, and 20 is already
    // outside, so 10 x 10 pixels are lit.
    EXPECT_EQ(lit, 100);
}

TEST_F(VertexBatch, ReserveBeyondCapacityGrowsAfterFlushing)
{
    ASSERT_TRUE(batch.Begin(false));
    Quad(0, 0, 4, 4, 0xFFFFFFFF);
    // Reset after the quad is queued, so a draw counted before the explicit flush can only come
    // from Reserve itself.
    d3d8test::ResetDrawCounters(device);
    void* big = batch.Reserve(90, D3DPT_TRIANGLELIST, nullptr, nullptr, nullptr);
    EXPECT_NE(big, nullptr);
    // The new capacity is 100 vertices above the 90 asked for.
    EXPECT_EQ(batch.capacity, 190);
    EXPECT_EQ(d3d8test::GetDrawCounters(device).drawCalls, 1u); // the quad queued before
    batch.Flush(false);
    // The counters were not reset in between: two triangles from the first quad plus 90 / 3 = 30
    // from the large batch.
    EXPECT_EQ(d3d8test::GetDrawCounters(device).primitives, 2u + 30u);
}

TEST_F(VertexBatch, DrawCountsAndTypes)
{
    ASSERT_TRUE(batch.Begin(false));
    d3d8test::ResetDrawCounters(device);
    // A negative draw count still draws the six reserved vertices.
    EXPECT_NE(batch.Reserve(6, -6, D3DPT_TRIANGLELIST, nullptr, nullptr, nullptr), nullptr); // 2 triangles
    EXPECT_NE(batch.Reserve(1, D3DPT_LINESTRIP, nullptr, nullptr, nullptr), nullptr);        // nothing
    EXPECT_NE(batch.Reserve(7, D3DPT_TRIANGLELIST, nullptr, nullptr, nullptr), nullptr);     // 2 triangles
    EXPECT_NE(batch.Reserve(3, 9, D3DPT_TRIANGLELIST, nullptr, nullptr, nullptr), nullptr);  // clamped to 1
    // Zero vertices, or a draw count of zero, gives null and adds nothing to the queue.
    EXPECT_EQ(batch.Reserve(0, D3DPT_TRIANGLELIST, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(batch.Reserve(3, 0, D3DPT_TRIANGLELIST, nullptr, nullptr, nullptr), nullptr);
    batch.Flush(false);
    const auto counters = d3d8test::GetDrawCounters(device);
    // The one-vertex line strip makes no primitive and so costs no draw call. The other three
    // batches give 2 + 2 + 1 triangles.
    EXPECT_EQ(counters.drawCalls, 3u);
    EXPECT_EQ(counters.primitives, 5u);
}

TEST_F(VertexBatch, PrimitiveCountsByType)
{
    // Lists divide and drop the remainder (5 / 2 = 2 lines, 7 / 3 = 2 triangles), while strips
    // subtract (5 - 1 = 4 lines, 5 - 2 = 3 triangles). A fan of one vertex or an empty strip would
    // go below zero by that rule, and has to give 0.
    const struct {
        D3DPRIMITIVETYPE type;
        INT n, expected;
    } cases[] = {{D3DPT_LINELIST, 5, 2}, {D3DPT_LINESTRIP, 5, 4}, {D3DPT_TRIANGLELIST, 7, 2}, {D3DPT_TRIANGLESTRIP, 5, 3},
                 {D3DPT_TRIANGLEFAN, 1, 0},  {D3DPT_POINTLIST, 5, 0},  {D3DPT_LINESTRIP, 0, 0}};
    for (const auto& c : cases) {
        kxVertexBatchDX::Batch b;
        b.type = c.type;
        b.drawCount = c.n;
        EXPECT_EQ(kxVertexBatchDX::GetPrimitiveCount(b), c.expected) << c.type << " " << c.n;
    }
}

TEST_F(VertexBatch, SameTextureIsSetOncePerFlushAndCallbacksWrapEachDraw)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    // Stage 0 starts out empty, so the flush has to bind the texture at least once.
    device->SetTexture(0, nullptr);
    ASSERT_TRUE(batch.Begin(false));
    int a = 1, b = 2;
    batch.Reserve(6, D3DPT_TRIANGLELIST, texture, Record, &a);
    batch.Reserve(6, D3DPT_TRIANGLELIST, texture, Record, &b);
    d3d8test::ResetDrawCounters(device);
    batch.Flush(false);
    EXPECT_EQ(d3d8test::GetDrawCounters(device).textureBinds, 1u);
    // One call before and one after each of the two batches: the pair for a is complete before the
    // pair for b begins.
    ASSERT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[0], std::make_pair(true, static_cast<void*>(&a)));
    EXPECT_EQ(g_calls[1], std::make_pair(false, static_cast<void*>(&a)));
    EXPECT_EQ(g_calls[2], std::make_pair(true, static_cast<void*>(&b)));
    // Someone else changes stage 0 between flushes: the next flush sets it again.
    device->SetTexture(0, nullptr);
    ASSERT_TRUE(batch.Begin(true));
    batch.Reserve(6, D3DPT_TRIANGLELIST, texture, nullptr, nullptr);
    d3d8test::ResetDrawCounters(device);
    batch.Flush(false);
    IDirect3DBaseTexture8* bound = nullptr;
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, texture);
    // GetTexture added a reference, which has to be given back.
    bound->Release();
    // The device holds a reference to a bound texture, so it is unbound before the test drops its
    // own.
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(VertexBatch, BatchesThatFollowOnWithNothingBetweenThemDrawAsOne)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    rendertest::UseVertexColour(device);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_TRUE(batch.Begin(false));
    Quad(0, 0, 10, 10, 0xFFFF0000);
    Quad(5, 0, 15, 10, 0xFF00FF00); // drawn after the red one, over it
    int element = 0;
    batch.Reserve(6, D3DPT_TRIANGLELIST, nullptr, Record, &element); // a callback: its own draw
    Quad(0, 20, 10, 30, 0xFFFF0000);
    Quad(0, 30, 10, 40, 0xFFFF0000, texture); // another texture: another draw
    Quad(0, 40, 10, 50, 0xFFFF0000, texture);
    // Four vertices make one triangle out of three, which leaves three reserved vertices undrawn.
    // The next quad therefore starts after a gap and cannot join this draw.
    EXPECT_NE(batch.Reserve(6, 4, D3DPT_TRIANGLELIST, texture, nullptr, nullptr), nullptr); // 1 triangle, 2 left over
    Quad(20, 40, 30, 50, 0xFFFF0000, texture); // not straight after what was drawn
    d3d8test::ResetDrawCounters(device);
    batch.Flush(false);
    const auto counters = d3d8test::GetDrawCounters(device);
    // The five draws are the first two quads, the callback batch, the quad at y 20, the two
    // textured quads with the single triangle, and the last quad.
    EXPECT_EQ(counters.drawCalls, 5u);
    // Seven batches of six vertices give two triangles each, and the short one gives one: 15 in
    // all.
    EXPECT_EQ(counters.primitives, 2u * 7 + 1);
    EXPECT_EQ(g_calls.size(), 2u);
    d3d8test::Image image;
    ASSERT_TRUE(d3d8test::ReadBackBuffer(device, image));
    // Pixel (7, 5) lies in both the red quad (x 0 to 10) and the green one (x 5 to 15), so it
    // shows which was drawn last.
    EXPECT_EQ(image.Pixel(7, 5)[1], 255); // green over red: the order holds
    EXPECT_EQ(image.Pixel(7, 5)[0], 0);
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(VertexBatch, StreamAndShaderComeBackAlsoWhenNothingWasDrawn)
{
    IDirect3DVertexBuffer8* previous = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(320, 0, 0x112, D3DPOOL_MANAGED, &previous), D3D_OK);
    device->SetStreamSource(0, previous, 32);
    device->SetVertexShader(0x112);
    // Release returns the remaining count, so the pair reads it without changing it. It is read
    // after SetStreamSource, so the device's own reference is included.
    const ULONG refsBefore = (previous->AddRef(), previous->Release());
    // The first round flushes an empty queue, which must restore the stream just as a real draw
    // does.
    for (bool drawSomething : {false, true}) {
        ASSERT_TRUE(batch.Begin(false));
        if (drawSomething)
            batch.Reserve(6, D3DPT_TRIANGLELIST, nullptr, nullptr, nullptr);
        batch.Flush(false);
        IDirect3DVertexBuffer8* stream = nullptr;
        UINT stride = 0;
        device->GetStreamSource(0, &stream, &stride);
        EXPECT_EQ(stream, previous) << drawSomething;
        EXPECT_EQ(stride, 32u);
        // GetStreamSource added a reference; unless it is released here, the count compared below
        // would be one too high.
        if (stream)
            stream->Release();
        DWORD shader = 0;
        device->GetVertexShader(&shader);
        EXPECT_EQ(shader, 0x112u);
        EXPECT_EQ((previous->AddRef(), previous->Release()), refsBefore) << drawSomething;
    }
    device->SetStreamSource(0, nullptr, 0);
    previous->Release();
}

TEST_F(VertexBatch, NothingWithoutABufferOrWhileLocked)
{
    kxVertexBatchDX empty;
    EXPECT_FALSE(empty.Begin(false));
    EXPECT_EQ(empty.Reserve(6, D3DPT_TRIANGLELIST, nullptr, nullptr, nullptr), nullptr);
    ASSERT_TRUE(batch.Begin(false));
    // A second Begin is refused until Flush has ended the first.
    EXPECT_FALSE(batch.Begin(false));
    batch.Flush(false);
    kxVertexBatchDX zero;
    // The stride is valid, but a size of zero vertices must create no buffer.
    zero.CreateBuffer(device, kFvf, 28, 0);
    EXPECT_EQ(zero.buffer, nullptr);
}

} // namespace
