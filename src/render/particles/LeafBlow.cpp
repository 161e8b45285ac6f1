// Leafblow: leaves roll through a fixed box on trochoids, each riding a
// circle of radius b whose hub rolls along the wind with radius a.
#include <cmath>

#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

// Record use: start = loop centre c, param[0] = loop parameter t,
// param[1] = rolling radius a, param[2] = distance b from the hub.
void kxParticleInstanceDX::BirthLeafBlow(kxParticleRecord& r)
{
    const kxParticleDesc& d = *m_desc;
    r.start = RandomPointInBox(box);
    r.param[0] = Random(0.0f, D3DX_PI);
    r.param[1] = Random(0.5f * d.radius, d.radius);
    r.param[2] = Random(r.param[1], r.param[1] + d.radiusOffset - d.radius);
    r.size = Random(0.25f * d.size, d.size);
    r.colour = 0xFFFFFFFF;
    r.state = kxStateFadingIn;
    r.timer = Random(0.8f * d.fadeTime, d.fadeTime);
    PlaceLeafBlow(r);
}

void kxParticleInstanceDX::PlaceLeafBlow(kxParticleRecord& r)
{
    const kxParticleDesc& d = *m_desc;
    const float t = r.param[0], a = r.param[1], b = r.param[2];
    r.position = r.start + d.direction * (a * t - b * std::sin(t)) + d.axisE2 * (b * std::cos(t) - a);
    const D3DXVECTOR3 hub = r.start + d.direction * (a * t);
    // At a cusp (b = a) the leaf sits on its hub: keep the last direction.
    const D3DXVECTOR3 towardHub = SafeNormalize(hub - r.position);
    if (!IsZeroVector(towardHub))
        r.direction = towardHub;
}

int kxParticleInstanceDX::UpdateLeafBlow(float dt)
{
    const kxParticleDesc& d = *m_desc;
    GetEmitterPosition(true);
    if (LiveCount() == 0) {
        if (!Stopped()) {
            AllIntoCurrent();
            for (auto& r : m_records)
                BirthLeafBlow(r);
        }
        return 3 * LiveCount();
    }

    const float fade = d.fadeTime;
    return UpdateEach([&](kxParticleRecord& r) {
        r.param[0] += d.speed * dt * 0.001f;
        PlaceLeafBlow(r);
        switch (r.state) {
        case kxStateFadingIn:
            FadeInStep(r, fade, dt);
            break;
        case kxStateAlive: {
            const D3DXVECTOR3& p = r.position;
            const bool outside = p.x <= box[0].x || p.y <= box[0].y || p.z <= box[0].z || p.x >= box[1].x ||
                                 p.y >= box[1].y || p.z >= box[1].z;
            if (outside) {
                r.state = kxStateFadingOut;
                r.timer = Random(0.8f * fade, fade);
            }
            break;
        }
        case kxStateFadingOut:
            FadeOutStep(r, fade, dt);
            break;
        case kxStateWaiting:
            if (Stopped())
                r.state = kxStateDead;
            else
                BirthLeafBlow(r);
            break;
        default:
            break;
        }
    });
}

bool kxParticleInstanceDX::FillLeafBlow(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX&)
{
    return FillEach(out, written, limit, [&](const kxParticleRecord& r, kxParticleVertex*& o) {
        // The leaf's plane follows its loop centre taken as a vector; a centre
        // at the origin or along the motion gives no plane, so the fixed
        // across-wind axis stands in.
        D3DXVECTOR3 u = Cross(r.direction, r.start);
        u = Length(u) < 1e-6f ? m_desc->axisE1 : SafeNormalize(u);
        const D3DXVECTOR3 across = SafeNormalize(Cross(r.direction, u));
        WriteTriangle(o, r.position + u * r.size, 0.0f, 1.0f, r.position - across * (r.size * r.widthFactor), 1.0f,
                      0.0f, r.position, 1.0f, 1.0f, r.colour);
    });
}
