// Waterbubble: flat rings born on a disc round the emitter, lying in the
// plane across the surface normal whatever the camera does; they grow, fade
// in, fade out once past their size and are reborn where the emitter is now.
#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

void kxParticleInstanceDX::BirthBubble(kxParticleRecord& r, const D3DXVECTOR3& p, const D3DXVECTOR3& q, float h)
{
    const kxParticleDesc& d = *m_desc;
    const float half = d.radius / 2.0f;
    const float r1 = Random(-half, half), r2 = Random(-half, half), r3 = Random(-half, half);
    r.direction = d.direction;
    r.position = emitter + SafeNormalize(p * r3 + q * r2) * r1 + d.direction * h;
    r.size = Random(0.25f * d.size, 0.5f * d.size);
    r.state = kxStateFadingIn;
    r.colour = 0x00FFFFFF;
    r.timer = Random(0.0f, d.fadeTime);
}

int kxParticleInstanceDX::UpdateWaterBubble(float dt)
{
    const kxParticleDesc& d = *m_desc;
    const D3DXVECTOR3 p = GetPerpendicularVector(d.direction);
    const D3DXVECTOR3 q = Cross(d.direction, p);
    GetEmitterPosition(true);
    // Projected, the bubbles are born on the plane through shadow_position.
    const float h = (d.flags & kxParticleFlagProject) ? Dot(d.direction, d.shadowPosition - emitter) : 0.0f;

    if (LiveCount() == 0) {
        if (!Stopped()) {
            AllIntoCurrent();
            for (auto& r : m_records)
                BirthBubble(r, p, q, h);
        }
        return 3 * LiveCount();
    }

    const float fade = d.fadeTime;
    return UpdateEach([&](kxParticleRecord& r) {
        r.size += dt * d.speed * 0.001f; // bubbles grow in every state
        switch (r.state) {
        case kxStateFadingIn:
            FadeInStep(r, fade, dt);
            break;
        case kxStateAlive:
            if (r.size > d.size) {
                r.state = kxStateFadingOut;
                r.timer = Random(0.0f, fade);
            }
            break;
        case kxStateFadingOut:
            FadeOutStep(r, fade, dt);
            break;
        case kxStateWaiting:
            if (Stopped())
                r.state = kxStateDead;
            else
                BirthBubble(r, p, q, h);
            break;
        default:
            break;
        }
    });
}

bool kxParticleInstanceDX::FillWaterBubble(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX&)
{
    const D3DXVECTOR3& d = m_desc->direction;
    const D3DXVECTOR3 p = GetPerpendicularVector(d);
    const D3DXVECTOR3 q = Cross(d, p);
    return FillEach(out, written, limit, [&](const kxParticleRecord& r, kxParticleVertex*& o) {
        const D3DXVECTOR3 v = q * r.size;
        const D3DXVECTOR3 a = p * (r.size * r.widthFactor);
        WriteSprite(o, r.position - v * 0.333f + a * 0.333f, a, v, r.colour);
    });
}
