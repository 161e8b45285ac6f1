// The life cycle smoke and tornado share: every particle fades in, lives
// until it has risen past the column's height, fades out and is reborn.
#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

void kxParticleInstanceDX::BirthColumnParticle(kxParticleRecord& r, bool burst)
{
    const float fade = m_desc->fadeTime;
    r.state = kxStateFadingIn;
    r.timer = Random(0.0f, fade);
    r.colour = WithAlpha(0xFFFFFFFF, FadeInAlpha(fade, r.timer));
    if (m_desc->type == kxParticleTornado)
        BirthTornado(r);
    else
        BirthSmoke(r, burst);
}

bool kxParticleInstanceDX::MoveColumnParticle(kxParticleRecord& r, float dt)
{
    return m_desc->type == kxParticleTornado ? MoveTornado(r, dt) : MoveSmoke(r, dt);
}

int kxParticleInstanceDX::UpdateColumn(float dt)
{
    const float fade = m_desc->fadeTime;
    // A frame longer than the fade (a pause of the game loop) drops the
    // column and starts it anew. Without a fade time every frame would be
    // "longer", so the rule needs one.
    if (fade > 0.0f && dt > fade)
        SetLiveCount(0);
    GetEmitterPosition(true);

    if (m_desc->type == kxParticleTornado && m_desc->height <= 0.0f) {
        // A funnel of no height has no slope or segments to place anything on.
        SetLiveCount(0);
        return 0;
    }

    if (LiveCount() == 0) {
        if (!Stopped()) {
            if (m_desc->type == kxParticleTornado)
                SetTornadoPoints();
            AllIntoCurrent();
            for (auto& r : m_records)
                BirthColumnParticle(r, true);
        }
        return 3 * LiveCount();
    }

    if (m_desc->type == kxParticleTornado)
        TurnTornadoPoints(dt);
    return UpdateEach([&](kxParticleRecord& r) {
        const bool past = MoveColumnParticle(r, dt);
        switch (r.state) {
        case kxStateFadingIn:
            FadeInStep(r, fade, dt);
            break;
        case kxStateAlive:
            if (past) {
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
                BirthColumnParticle(r, false);
            break;
        default:
            break;
        }
    });
}
