// Flash: one quad that grows to its size at its speed, then fades over the
// fade time and ends. It faces the camera, or lies across its direction.
#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

namespace {
constexpr std::int32_t kGrowing = 1;
constexpr std::int32_t kFading = 2;
} // namespace

int kxParticleInstanceDX::UpdateFlash(float dt)
{
    const kxParticleDesc& d = *m_desc;
    kxParticleRecord& r = m_records[0];
    r.position = emitter;
    if (LiveCount() == 0) {
        SetLiveCount(2);
        r.state = kGrowing;
        r.size = 0.0f;
        r.colour = 0xFFFFFFFF;
    }
    if (Stopped() && r.state == kGrowing) {
        r.timer = d.fadeTime;
        r.state = kFading;
    }
    if (r.state == kGrowing) {
        r.size += d.speed * dt * 0.001f;
        if (r.size > d.size) {
            r.size = d.size;
            r.timer = d.fadeTime;
            r.state = kFading;
        }
    } else if (r.state == kFading) {
        r.timer -= dt;
        if (r.timer > 0.0f)
            r.colour = WithAlpha(0xFFFFFFFF, FadeOutAlpha(d.fadeTime, r.timer));
        else
            SetLiveCount(0);
    }
    return 3 * LiveCount();
}

bool kxParticleInstanceDX::FillFlash(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera)
{
    if (limit - written < 6)
        return false;
    const kxParticleDesc& d = *m_desc;
    const kxParticleRecord& r = m_records[0];
    D3DXVECTOR3 u, v;
    if (IsZeroVector(d.direction)) {
        u = CameraRight(camera);
        v = CameraUp(camera);
    } else {
        u = GetPerpendicularVector(d.direction);
        v = Cross(d.direction, u);
    }
    const float s = r.size, w = r.size * r.widthFactor;
    const D3DXVECTOR3 p = r.position - v * (s * 0.5f) - u * (w * 0.5f);
    const D3DXVECTOR3 a = u * w, b = v * s;
    // Each corner keeps its own texture corner, so the whole image shows
    // the right way round (P + A is (1, 0), not a second (0, 1)).
    WriteTriangle(out, p, 0.0f, 0.0f, p + a + b, 1.0f, 1.0f, p + a, 1.0f, 0.0f, r.colour);
    WriteTriangle(out, p, 0.0f, 0.0f, p + b, 0.0f, 1.0f, p + a + b, 1.0f, 1.0f, r.colour);
    written += 6;
    return true;
}
