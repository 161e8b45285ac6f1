// The manager's frame: every instance advances, the buffer is sized for what
// they report, and they are written into it and drawn, in one locked run up
// to kSingleLockLimit vertices, else in buffer-sized batches.
#include <algorithm>

#include "platform/d3d8/D3D8.h"
#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleManagerDX.h"

namespace {

// The states that differ between kinds; SetCommonStates sets the others once per Render. The
// comparison must cover every field, because DrawBatches merges instances whose states are equal
// and then sets only those of the first.
struct InstanceStates {
    bool depthTest;
    DWORD cull;
    DWORD alphaArg2;
    DWORD alphaOp;
    DWORD colourOp;
    bool operator==(const InstanceStates& o) const
    {
        return depthTest == o.depthTest && cull == o.cull && alphaArg2 == o.alphaArg2 && alphaOp == o.alphaOp &&
               colourOp == o.colourOp;
    }
};

// How each kind combines its texture with the vertex colour, and whether it
// is hidden behind the scene.
InstanceStates StatesOf(const kxParticleDesc& d)
{
    // With the modulate flag the colour is texture times vertex colour. Without it SELECTARG2
    // takes the vertex colour alone, and the texture contributes only its alpha. Trail, firework,
    // laser and lightning use this choice; the other kinds have a fixed colour operation.
    const DWORD modulateOrVertex = (d.flags & kxParticleFlagModulate) ? D3DTOP_MODULATE : D3DTOP_SELECTARG2;
    switch (d.type) {
    case kxParticleLeafFall:
        // The leaf's own alpha alone: its vertex colour never fades it.
        return {true, D3DCULL_NONE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1};
    case kxParticleSmoke:
    case kxParticleTornado:
        return {true, D3DCULL_CW, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTOP_SELECTARG1};
    case kxParticleTrail:
    case kxParticleFirework:
        return {true, D3DCULL_CW, D3DTA_DIFFUSE, D3DTOP_MODULATE, modulateOrVertex};
    case kxParticleLaser:
    case kxParticleLightning:
        return {true, D3DCULL_NONE, D3DTA_DIFFUSE, D3DTOP_MODULATE, modulateOrVertex};
    case kxParticleRain:
    case kxParticleSnowfall:
        // Weather is drawn over everything, through the scene.
        return {false, D3DCULL_CW, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTOP_MODULATE};
    default: // oreol, waterbubble, flash, leafblow
        return {true, D3DCULL_NONE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTOP_SELECTARG1};
    }
}

} // namespace

// The capacity drops to 0 with the buffer, so Update cannot mistake a released buffer for one that
// is large enough.
void kxParticleManagerDX::ReleaseBuffer()
{
    SafeRelease(m_buffer);
    m_capacity = 0;
}

// The old buffer is released before the new one is tried, so a failure leaves no buffer and a
// capacity of 0. The draw methods then return false, and the next Update tries again.
bool kxParticleManagerDX::CreateBuffer(int vertices)
{
    ReleaseBuffer();
    if (!m_device || vertices <= 0)
        return false;
    if (FAILED(m_device->CreateVertexBuffer(UINT(vertices) * sizeof(kxParticleVertex),
                                            D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kxParticleFVF, D3DPOOL_DEFAULT,
                                            &m_buffer))) {
        m_buffer = nullptr;
        return false;
    }
    m_capacity = vertices;
    return true;
}

// Advances the instances and chooses the strategy from the vertex counts they report. Without a
// device it returns before the loop, so effects stand still rather than age unseen.
void kxParticleManagerDX::Update(unsigned elapsedMs)
{
    m_total = 0;
    if (!m_device)
        return;
    // Starting at the limit keeps a flushing buffer from being smaller than 10000 vertices:
    // instances of 6000, 5000 and 4000 ask for 10000, while one of 12000 raises that to 12000.
    int largest = kSingleLockLimit;
    for (kxParticleInstanceDX* instance : m_instances) {
        const int vertices = instance->Update(float(elapsedMs));
        m_total += vertices;
        largest = std::max(largest, vertices);
    }
    if (m_total <= kSingleLockLimit) {
        // The headroom spares rebuilding for small growth: 3000 vertices against a capacity of
        // 2000 create a buffer of 3100, and a later frame of 3080 still fits. A smaller total
        // keeps the larger buffer.
        if (m_total > m_capacity || !m_buffer)
            CreateBuffer(m_total + kHeadroom);
        m_strategy = StrategySingleLock;
        return;
    }
    // A flushing buffer holds the largest instance; once it does, it is kept.
    const bool keep = m_strategy == StrategyFlushing && m_buffer && m_capacity >= largest;
    if (!keep)
        CreateBuffer(largest);
    // From here m_total is the buffer size needed, no longer the sum over the instances;
    // DrawFlushing limits its fills by m_capacity instead.
    m_total = largest;
    m_strategy = StrategyFlushing;
}

// Takes the view from the device, so the view transform must be set before Render. While bit 1 is
// set, each call with a device reads it again, which in drawing means once per instance filled. A
// failed read returns the previous matrix.
const D3DXMATRIX& kxParticleManagerDX::GetCameraMatrix()
{
    if ((m_cameraBits.TestBit(1) || m_cameraBits.TestBit(0)) && m_device) {
        m_cameraBits.SetBit(0, false);
        D3DXMATRIX view;
        if (SUCCEEDED(m_device->GetTransform(D3DTS_VIEW, &view))) {
            // For a view made of rotation and translation the determinant is 1, so the adjugate
            // equals the inverse without a division.
            pmath::MatrixAdjugate(view);
            m_camera = view;
        }
    }
    return m_camera;
}

// Must run before RenderInstance, which overrides the depth test, culling and the alpha and colour
// operations for each draw.
void kxParticleManagerDX::SetCommonStates()
{
    IDirect3DDevice8* d = m_device;
    // In Direct3D 8 a vertex format code passed here selects fixed-function vertex processing; the
    // 0 below turns off any pixel shader.
    d->SetVertexShader(kxParticleFVF);
    d->SetPixelShader(0);
    d->SetStreamSource(0, m_buffer, sizeof(kxParticleVertex));
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_ZENABLE, TRUE);
    // Particles are tested against the scene's depth but do not write their own, so a blended
    // particle cannot cut out those drawn behind it later.
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    d->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
}

// Sets only the texture and the states; the draw call itself is made in DrawBatches.
void kxParticleManagerDX::RenderInstance(kxParticleInstanceDX& instance)
{
    IDirect3DDevice8* d = m_device;
    const InstanceStates s = StatesOf(*instance.GetDesc());
    d->SetTexture(0, instance.texture);
    d->SetRenderState(D3DRS_ZENABLE, s.depthTest ? TRUE : FALSE);
    d->SetRenderState(D3DRS_CULLMODE, s.cull);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, s.alphaArg2);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, s.alphaOp);
    d->SetTextureStageState(0, D3DTSS_COLOROP, s.colourOp);
}

bool kxParticleManagerDX::Render()
{
    // StrategyNone means that no Update has yet run with a device, so no buffer has been sized.
    if (!m_device || m_strategy == StrategyNone)
        return false;
    SetCommonStates();
    const bool drawn = m_strategy == StrategyFlushing ? DrawFlushing() : DrawSingleLock();
    // These four go back to fixed values, not to what was set before Render. Blending, the texture
    // stage and the stream source stay as the particles left them, so later drawing must set its
    // own.
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    return drawn;
}

// D3DLOCK_DISCARD gives up the old contents, so each lock starts again at vertex 0, and whatever
// was written under the previous lock must already have been drawn.
kxParticleVertex* kxParticleManagerDX::LockBuffer()
{
    BYTE* data = nullptr;
    if (!m_buffer || FAILED(m_buffer->Lock(0, 0, &data, D3DLOCK_DISCARD)))
        return nullptr;
    return reinterpret_cast<kxParticleVertex*>(data);
}

void kxParticleManagerDX::DrawBatches(std::vector<Batch>& batches)
{
    // Instances that follow on in the buffer with the same texture and
    // states are one draw: the renderer pays for every draw call.
    auto joins = [](const Batch& previous, const Batch& b) {
        // A batch at vertex 0 with 20 triangles ends at 0 + 3 * 20 = 60, so a batch starting at 60
        // with 10 triangles can join it in one draw of 30.
        return b.start == previous.start + 3 * previous.triangles &&
               b.instance->texture == previous.instance->texture &&
               StatesOf(*b.instance->GetDesc()) == StatesOf(*previous.instance->GetDesc());
    };
    for (std::size_t i = 0; i < batches.size();) {
        const Batch& b = batches[i];
        int triangles = b.triangles;
        std::size_t next = i + 1;
        for (; next < batches.size() && joins(batches[next - 1], batches[next]); ++next)
            triangles += batches[next].triangles;
        i = next;
        // An instance whose fill wrote no vertices still has a batch; a run made up only of those
        // is not drawn.
        if (triangles <= 0)
            continue;
        RenderInstance(*b.instance);
        m_device->DrawPrimitive(D3DPT_TRIANGLELIST, UINT(b.start), UINT(triangles));
    }
    // DrawFlushing refills the buffer from vertex 0 after this, so old start positions must not
    // remain.
    batches.clear();
}

// On true the following instance has moved into this index, so the caller must not advance. The
// manager's reference is gone by then and the pointer must not be used again.
bool kxParticleManagerDX::RemoveIfFinished(std::size_t index)
{
    kxParticleInstanceDX* instance = m_instances[index];
    if (instance->LiveCount() != 0 && !instance->TestBit(kxParticleInstanceDX::BitKill))
        return false;
    m_instances.erase(m_instances.begin() + std::ptrdiff_t(index));
    instance->Release();
    return true;
}

bool kxParticleManagerDX::DrawSingleLock()
{
    if (!m_buffer)
        return false;
    kxParticleVertex* out = LockBuffer();
    if (!out)
        return false;
    int written = 0;
    m_batches.clear();
    for (std::size_t i = 0; i < m_instances.size();) {
        if (RemoveIfFinished(i))
            continue;
        kxParticleInstanceDX* instance = m_instances[i++];
        if (instance->TestBit(kxParticleInstanceDX::BitHidden))
            continue;
        const int before = written;
        // The limit is the total counted in Update, so an effect started since then may not fit.
        // What was filled before it is still drawn below.
        if (!instance->Fill(out, written, m_total, GetCameraMatrix()))
            break; // the rest waits for the next frame
        m_batches.push_back({instance, before, (written - before) / 3});
    }
    // Direct3D 8 does not allow drawing from a buffer that is still locked, so the batches are
    // collected first and drawn after this.
    m_buffer->Unlock();
    DrawBatches(m_batches);
    return m_total > 0;
}

// Fills until an instance does not fit, draws what is there and starts the buffer again. With a
// capacity of 10000, instances of 6000, 5000 and 4000 vertices take two rounds: 6000 alone, then
// 5000 and 4000 together.
bool kxParticleManagerDX::DrawFlushing()
{
    if (!m_buffer)
        return false;
    kxParticleVertex* out = LockBuffer();
    if (!out)
        return false;
    int written = 0;
    bool attempted = false;
    m_batches.clear();
    for (std::size_t i = 0; i < m_instances.size();) {
        if (RemoveIfFinished(i))
            continue;
        kxParticleInstanceDX* instance = m_instances[i];
        if (instance->TestBit(kxParticleInstanceDX::BitHidden)) {
            ++i;
            continue;
        }
        attempted = true;
        const int before = written;
        if (instance->Fill(out, written, m_capacity, GetCameraMatrix())) {
            m_batches.push_back({instance, before, (written - before) / 3});
            ++i;
            continue;
        }
        if (written == 0) {
            // Not even an empty buffer holds it (its fill wants more than its
            // update reported): skip it this frame rather than retry forever.
            ++i;
            continue;
        }
        // The index is not advanced here: the instance that did not fit is tried again at the
        // start of the emptied buffer.
        m_buffer->Unlock();
        DrawBatches(m_batches);
        out = LockBuffer();
        written = 0;
        // Nothing is locked at this point, so the Unlock below must be skipped; the earlier
        // batches are already drawn.
        if (!out)
            return attempted;
    }
    m_buffer->Unlock();
    DrawBatches(m_batches);
    return attempted;
}
