/*
 * Collects small runs of vertices in one locked dynamic buffer and draws them later, joining
 * neighbours where it can. After CreateBuffer, Begin locks the buffer, Reserve queues a batch and
 * returns where to write its vertices, and Flush unlocks, draws the queue in order and empties it.
 * A non-null data means the buffer is locked; total is the next free vertex. Begin(false) and
 * Flush(false) bracket a pass, saving and restoring the device's stream and vertex shader, while
 * the true forms serve flushes inside it.
 */
#include "render/kxVertexBatchDX.h"

#include <cstdlib>

kxVertexBatchDX::kxVertexBatchDX() { batches.reserve(100); }

kxVertexBatchDX::~kxVertexBatchDX() { ReleaseBuffer(true); }

void kxVertexBatchDX::CreateBuffer(IDirect3DDevice8* dev, DWORD format, INT vertexStride, INT vertexCapacity)
{
    // Comes first because it zeroes the fields set below. Passing false keeps the stream saved by
    // Begin, so Grow can swap buffers in the middle of a pass.
    ReleaseBuffer(false);
    if (format == 0 || vertexStride <= 0 || vertexCapacity <= 0)
        return;
    device = dev;
    vertexFormat = format;
    stride = vertexStride;
    if (!device)
        return;
    // capacity stays 0 when creation fails, which makes Reserve return null. A default pool buffer
    // must be released before the device is reset.
    if (SUCCEEDED(device->CreateVertexBuffer(UINT(stride * vertexCapacity), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                             vertexFormat, D3DPOOL_DEFAULT, &buffer)))
        capacity = vertexCapacity;
}

void kxVertexBatchDX::ReleaseBuffer(bool forgetDevice)
{
    if (buffer && data)
        buffer->Unlock();
    SafeRelease(buffer);
    capacity = total = stride = 0;
    vertexFormat = 0;
    data = nullptr;
    batches.clear();
    if (forgetDevice) {
        // The stream Begin saved belongs to the device being let go.
        SafeRelease(savedStream);
        device = nullptr;
    }
}

void kxVertexBatchDX::Grow(INT n)
{
    if (capacity >= n || !device)
        return;
    const DWORD format = vertexFormat;
    const INT vertexStride = stride;
    // Grow(250) on a buffer of 200 makes one of 350. Old vertices and queued batches are lost, so
    // Reserve flushes beforehand.
    CreateBuffer(device, format, vertexStride, n + 100);
}

void kxVertexBatchDX::SaveStreamState(IDirect3DVertexBuffer8*& stream, UINT& streamStride, DWORD& shader)
{
    device->GetVertexShader(&shader);
    device->GetStreamSource(0, &stream, &streamStride); // adds a reference, dropped on restore
}

void kxVertexBatchDX::RestoreStreamState(IDirect3DVertexBuffer8*& stream, UINT streamStride, DWORD shader)
{
    if (shader != 0)
        device->SetVertexShader(shader);
    if (stream && streamStride != 0)
        device->SetStreamSource(0, stream, streamStride);
    SafeRelease(stream);
}

bool kxVertexBatchDX::Begin(bool keepState)
{
    total = 0;
    batches.clear();
    if (!device || !buffer || data)
        return false;
    // A restart within a pass skips this, or the caller's saved stream would be replaced by this
    // buffer.
    if (!keepState) {
        SafeRelease(savedStream);
        SaveStreamState(savedStream, savedStride, savedShader);
        device->SetVertexShader(vertexFormat);
        device->SetPixelShader(0);
        device->SetStreamSource(0, buffer, UINT(stride));
        currentTexture = kNoTexture();
    }
    BYTE* locked = nullptr;
    // Discarding gives fresh memory for the whole buffer, so the lock need not wait for draws
    // still reading the old contents.
    if (FAILED(buffer->Lock(0, 0, &locked, D3DLOCK_DISCARD)))
        return false;
    data = locked;
    return true;
}

void* kxVertexBatchDX::Reserve(INT n, INT drawCount, D3DPRIMITIVETYPE type, IDirect3DBaseTexture8* texture,
                               kxBatchCallback callback, void* element)
{
    if (n == 0)
        return nullptr;
    if (capacity < n) {
        Flush(true);
        Grow(n);
        Begin(true);
    }
    if (!buffer || !device || n < 1 || n >= capacity || !data)
        return nullptr;
    // A full buffer is drawn and restarted at vertex 0. That unlocks it, so a caller must finish
    // writing one reservation before asking for the next.
    if (capacity - total < n)
        FlushAndRestart();
    if (!data)
        return nullptr;
    drawCount = std::abs(drawCount);
    // A batch never draws past its own reservation.
    if (drawCount > n)
        drawCount = n;
    if (drawCount == 0)
        return nullptr;
    batches.push_back({texture, total, drawCount, type, callback, element});
    const INT first = total;
    // Advances by n, not drawCount: with n = 6 and drawCount = 4, six vertices are used and four
    // drawn, and the gap keeps the next batch from joining.
    total += n;
    return data + std::size_t(stride) * std::size_t(first);
}

void* kxVertexBatchDX::Reserve(INT n, D3DPRIMITIVETYPE type, IDirect3DBaseTexture8* texture, kxBatchCallback callback,
                               void* element)
{
    return Reserve(n, n, type, texture, callback, element);
}

INT kxVertexBatchDX::GetPrimitiveCount(const Batch& batch)
{
    const INT n = batch.drawCount;
    INT count = 0;
    switch (batch.type) {
    case D3DPT_LINELIST: count = n / 2; break;
    case D3DPT_LINESTRIP: count = n - 1; break;
    case D3DPT_TRIANGLELIST: count = n / 3; break;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: count = n - 2; break;
    default: count = 0; break;
    }
    // Leftover vertices are ignored: 7 in a triangle list give 2 triangles. A strip of one vertex
    // gives -1, raised to 0 so that Flush skips it.
    return count < 0 ? 0 : count;
}

bool kxVertexBatchDX::Joins(const Batch& previous, const Batch& batch)
{
    // Only lists join: their primitives stand alone, so one draw of the two
    // ranges draws the same primitives. A callback runs around each batch's
    // own draw, so batches with one never join.
    INT perPrimitive = 0;
    if (previous.type == D3DPT_TRIANGLELIST)
        perPrimitive = 3;
    else if (previous.type == D3DPT_LINELIST)
        perPrimitive = 2;
    // The remainder test keeps primitives aligned: after a triangle list of 7, a joined draw would
    // build a triangle from vertex 6 and the next batch's first two.
    return perPrimitive != 0 && batch.type == previous.type && batch.texture == previous.texture &&
           !previous.callback && !batch.callback && batch.first == previous.first + previous.drawCount &&
           previous.drawCount % perPrimitive == 0;
}

void kxVertexBatchDX::Flush(bool keepState)
{
    if (buffer && data) {
        buffer->Unlock();
        data = nullptr;
    }
    if (!device)
        return;
    // Whatever the batch set is put back even when nothing was queued, so an
    // empty pass neither leaves the stream pointing here nor keeps the saved
    // stream's reference.
    IDirect3DVertexBuffer8* localStream = nullptr;
    UINT localStride = 0;
    DWORD localShader = 0;
    if (total >= 1) {
        if (keepState)
            SaveStreamState(localStream, localStride, localShader);
        device->SetVertexShader(vertexFormat);
        device->SetPixelShader(0);
        device->SetStreamSource(0, buffer, UINT(stride));
        // Something may have changed stage 0 between flushes.
        currentTexture = kNoTexture();
        for (std::size_t i = 0; i < batches.size();) {
            const Batch& batch = batches[i];
            // A run of batches that follow on in the buffer and differ in
            // nothing the draw sees is one draw of all their primitives.
            INT primitives = GetPrimitiveCount(batch);
            std::size_t next = i + 1;
            for (; next < batches.size() && Joins(batches[next - 1], batches[next]); ++next)
                primitives += GetPrimitiveCount(batches[next]);
            // Must precede the skip below, or a run without primitives would loop forever.
            i = next;
            if (primitives <= 0)
                continue;
            // A callback that changes the stage 0 texture must put it back, since a following
            // batch with the same texture does not set it again.
            if (batch.texture != currentTexture) {
                device->SetTexture(0, batch.texture);
                currentTexture = batch.texture;
            }
            if (batch.callback)
                batch.callback(device, true, batch.element);
            device->DrawPrimitive(batch.type, UINT(batch.first), UINT(primitives));
            if (batch.callback)
                batch.callback(device, false, batch.element);
        }
    }
    batches.clear();
    if (keepState) {
        // Matches the test that guarded the save, so total may be cleared only after this.
        if (total >= 1)
            RestoreStreamState(localStream, localStride, localShader);
    } else {
        RestoreStreamState(savedStream, savedStride, savedShader);
        savedStride = 0;
        savedShader = 0;
    }
    total = 0;
}

void kxVertexBatchDX::FlushAndRestart()
{
    Flush(true);
    Begin(true);
}
