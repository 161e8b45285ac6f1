// Rain: thin streaks born anywhere in a fixed box, falling along the wind
// direction until they reach the box's far side, then fading and reborn.
#include <cmath>

#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

namespace {

constexpr float kStreakWidth = 0.03f;

} // namespace

// Record use: param[0] = distance left to the far side, param[1] = own speed.
void kxParticleInstanceDX::BirthRain(kxParticleRecord& r)
{
    const kxParticleDesc& d = *m_desc;
    r.direction = d.direction;
    r.position = RandomPointInBox(box);
    r.size = Random(0.25f * d.size, d.size);
    r.widthFactor = kStreakWidth;
    r.state = kxStateFadingIn;
    r.colour = 0x00FFFFFF;
    r.timer = d.fadeTime;
    r.param[1] = Random(0.8f * d.speed, d.speed);
    r.param[0] = DistanceToFarSide(r.position, r.direction, box);
}

int kxParticleInstanceDX::UpdateRain(float dt)
{
    const kxParticleDesc& d = *m_desc;
    const bool snow = d.type == kxParticleSnowfall;
    GetEmitterPosition(true);
    if (LiveCount() == 0) {
        if (!Stopped()) {
            AllIntoCurrent();
            if (snow) {
                // Seven in ten flakes (less one) sway; the rest fall straight.
                int swaying = d.num * 7 / 10;
                for (std::size_t i = m_records.size(); i-- > 0;) {
                    m_records[i].word = --swaying >= 1 ? 1 : 0;
                    BirthSnowflake(m_records[i], true);
                }
            } else {
                for (auto& r : m_records)
                    BirthRain(r);
            }
        }
        return 3 * LiveCount();
    }

    const float fade = d.fadeTime;
    return UpdateEach([&](kxParticleRecord& r) {
        const float step = r.param[1] * dt * 0.001f;
        r.position += r.direction * step;
        if (snow && r.word != 0)
            SwayFlake(r, step);
        switch (r.state) {
        case kxStateFadingIn:
            FadeInStep(r, fade, dt);
            break;
        case kxStateAlive:
            r.param[0] -= step;
            if (r.param[0] < 0.0f) {
                r.param[0] = 0.0f;
                r.state = kxStateFadingOut;
                r.timer = snow ? Random(0.8f * fade, fade) : fade;
            }
            break;
        case kxStateFadingOut:
            FadeOutStep(r, fade, dt);
            break;
        case kxStateWaiting:
            if (Stopped())
                r.state = kxStateDead;
            else if (snow)
                BirthSnowflake(r, false);
            else
                BirthRain(r);
            break;
        default:
            break;
        }
    });
}

bool kxParticleInstanceDX::FillRain(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera)
{
    const D3DXVECTOR3 right = CameraRight(camera);
    const D3DXVECTOR3 forward = CameraForward(camera);
    return FillEach(out, written, limit, [&](const kxParticleRecord& r, kxParticleVertex*& o) {
        // The camera's right made perpendicular to the fall: the streak lies
        // along the fall and turns about it to face the camera.
        const D3DXVECTOR3 side = SafeNormalize(Cross(r.direction, SafeNormalize(Cross(right, r.direction))));
        D3DXVECTOR3 a = side * (r.size * r.widthFactor);
        const D3DXVECTOR3 v = r.direction * r.size;
        // Wound like the billboards whichever way the drop falls: a streak
        // falling down would otherwise face away and be culled.
        if (Dot(Cross(a, v), forward) < 0.0f)
            a = -a;
        WriteSprite(o, r.position + a / 3.0f - v / 3.0f, a, v, r.colour);
    });
}
