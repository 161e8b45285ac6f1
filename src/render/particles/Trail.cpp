// Trail: fixed marks scattered on a disc round the emitter's position of the
// moment; each fades from colour1 to colour2 and shrinks, then is placed anew
// where the emitter is now, so a moving emitter leaves a trail.
#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

namespace {

// Colour and size of a mark with timer ms of its life left.
void Age(kxParticleRecord& r, const kxParticleDesc& d)
{
    const float f = d.fadeTime > 0.0f ? (d.fadeTime - r.timer) / d.fadeTime : 1.0f;
    r.colour = WithAlpha(LerpColour(d.colour1, d.colour2, f), AlphaOfFraction(1.0f - f));
    r.size = d.size * (1.0f - f);
}

} // namespace

// Record use: param[0] = distance from the emitter at birth.
void kxParticleInstanceDX::BirthTrail(kxParticleRecord& r)
{
    const kxParticleDesc& d = *m_desc;
    D3DXVECTOR3 u;
    do {
        u = D3DXVECTOR3(Random(-1.0f, 1.0f), Random(-1.0f, 1.0f), 0.0f);
    } while (u.x == 0.0f && u.y == 0.0f);
    u = SafeNormalize(u);
    r.direction = -u;
    r.param[0] = Random(0.0f, d.radius);
    r.position = emitter + u * r.param[0];
    r.timer = Random(0.0f, d.fadeTime);
    Age(r, d);
    r.state = kxStateFadingIn;
}

int kxParticleInstanceDX::UpdateTrail(float dt)
{
    GetEmitterPosition(true);
    if (LiveCount() == 0) {
        AllIntoCurrent();
        for (auto& r : m_records)
            BirthTrail(r);
        return 3 * LiveCount();
    }
    return UpdateEach([&](kxParticleRecord& r) {
        r.timer -= dt;
        if (r.timer >= 0.0f)
            Age(r, *m_desc);
        else if (Stopped())
            r.state = kxStateDead;
        else
            BirthTrail(r);
    });
}
