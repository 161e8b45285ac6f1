// Smoke: particles rise from a square patch across the column direction,
// each leaning from it by up to the spread angle.
#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

// Births smoke around the emitter and moves it in straight lines, with the per-frame update left
// to the shared UpdateColumn. A particle is finished once its progress along the column exceeds
// the height.
int kxParticleInstanceDX::UpdateSmoke(float dt) { return UpdateColumn(dt); }

void kxParticleInstanceDX::BirthSmoke(kxParticleRecord& r, bool burst)
{
    const kxParticleDesc& d = *m_desc;
    const float spread = d.angle * D3DX_PI / 180.0f;
    const D3DXVECTOR3 p = GetPerpendicularVector(d.direction);
    const D3DXVECTOR3 q = Cross(d.direction, p);
    // Zero width still needs some offset, because the lean axis is derived from it.
    const float half = d.width * 0.5f != 0.0f ? d.width * 0.5f : 0.1f;

    const D3DXVECTOR3 offset = p * Random(-half, half) + q * Random(-half, half);
    r.position = emitter + offset;
    r.direction = d.direction;
    const float lean = Random(-spread, spread);
    // Perpendicular to both offset and column, so the lean tilts towards or away from the patch
    // centre.
    const D3DXVECTOR3 axis = SafeNormalize(Cross(offset, d.direction));
    if (lean != 0.0f && !IsZeroVector(axis))
        r.direction = RotateAboutAxis(d.direction, axis, lean);
    r.position += r.direction * Random(0.0f, burst ? d.height : 0.2f * d.height);
    r.start = emitter;
    r.size = d.size;
}

bool kxParticleInstanceDX::MoveSmoke(kxParticleRecord& r, float dt)
{
    r.position += r.direction * (m_desc->speed * dt * 0.001f);
    // Measured along the column from the emitter position at birth, so a leaning particle travels
    // further.
    return Dot(m_desc->direction, r.position - r.start) > m_desc->height;
}
