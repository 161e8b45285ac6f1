// Laser: a beam of three quads (start cap, body, end cap) from the emitter
// to the second point. With a speed it travels out, reaches its end and
// fades; without one it fades in, holds until stopped, then fades out.
#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

namespace {

// Record 0 use: position = emitter, direction = towards the far end,
// param[0] = length drawn, param[1] = full length L, size = start-cap size.
// Record 1: position = the beam's head, size = beam width. Record 2: size =
// end-cap size.
constexpr std::int32_t kOff = 0, kFadingIn = 1, kTravelling = 2, kFadingOut = 3, kStopFade = 4;
constexpr float kStopFadeTime = 1000.0f;

// Below this the beam or bolt has no direction to be drawn along.
constexpr float kMinLength = 1e-4f;

} // namespace

bool kxParticleInstanceDX::HasLength() const { return m_records[0].param[1] > kMinLength; }

int kxParticleInstanceDX::UpdateLaser(float dt)
{
    const kxParticleDesc& d = *m_desc;
    kxParticleRecord& r0 = m_records[0];
    kxParticleRecord& r1 = m_records[1];
    kxParticleRecord& r2 = m_records[2];
    const float width = d.size;

    r0.position = GetEmitterPosition(true);
    const D3DXVECTOR3 toEnd = secondPoint - r0.position;
    r0.param[1] = Length(toEnd);
    r0.direction = SafeNormalize(toEnd);

    auto colours = [&](std::uint32_t alpha) {
        r0.colour = WithAlpha(d.colour1, alpha);
        r1.colour = WithAlpha(d.colour2, alpha);
    };
    auto fadeOut = [&](float base) {
        r0.timer -= dt;
        if (r0.timer < 0.0f) {
            r0.timer = 0.0f;
            r0.state = kOff;
            return;
        }
        const float k = base > 0.0f ? (base - r0.timer) / base : 1.0f;
        colours(AlphaOfFraction(1.0f - k));
        r2.size = width + k * width * 5.0f;
    };

    if (d.speed > 0.0f) {
        if (LiveCount() == 0) {
            r1.position = r0.position;
            r0.state = kTravelling;
            r0.timer = d.fadeTime / 4.0f;
            colours(255);
            r0.size = 2.0f * width;
            r1.size = width;
            r2.size = width;
            r0.param[0] = 0.0f;
            SetLiveCount(6);
        } else {
            if (Stopped() && r0.state != kOff && r0.state != kStopFade) {
                r0.timer = kStopFadeTime;
                r0.state = kStopFade;
            }
            if (r0.state == kTravelling) {
                r0.param[0] += dt * 0.001f * d.speed;
                if (r0.param[0] > r0.param[1]) {
                    // The head lands on the far end (not where the last frame left it).
                    r0.param[0] = r0.param[1];
                    r1.position = secondPoint;
                    r0.timer = d.fadeTime / 4.0f;
                    r0.state = kFadingOut;
                } else {
                    r1.position = r0.position + r0.direction * r0.param[0];
                }
            } else if (r0.state == kFadingOut || r0.state == kStopFade) {
                fadeOut(r0.state == kStopFade ? kStopFadeTime : d.fadeTime / 4.0f);
            }
            if (r0.state == kOff)
                SetLiveCount(0);
        }
    } else {
        r0.param[0] = r0.param[1];
        r1.position = secondPoint;
        if (LiveCount() == 0) {
            r0.state = kFadingIn;
            r0.timer = d.fadeTime;
            colours(0);
            r0.size = 2.0f * width;
            r1.size = width;
            r2.size = width;
            SetLiveCount(6);
        } else {
            if (Stopped() && r0.state != kOff && r0.state != kStopFade) {
                r0.timer = d.fadeTime;
                r0.state = kStopFade;
            }
            if (r0.state == kFadingIn) {
                r0.timer -= dt;
                if (r0.timer < 0.0f) {
                    r0.timer = 0.0f;
                    r0.state = kTravelling; // holding
                    colours(255);
                } else {
                    colours(FadeInAlpha(d.fadeTime, r0.timer));
                }
            } else if (r0.state == kFadingOut || r0.state == kStopFade) {
                fadeOut(d.fadeTime);
            }
            if (r0.state == kOff)
                SetLiveCount(0);
        }
    }
    // A beam with no length (its far end never set) has nothing to draw.
    return HasLength() ? 3 * LiveCount() : 0;
}

bool kxParticleInstanceDX::FillLaser(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera)
{
    if (!HasLength() || LiveCount() == 0)
        return true;
    if (limit - written < 18)
        return false;
    const kxParticleRecord& r0 = m_records[0];
    const kxParticleRecord& r1 = m_records[1];
    const kxParticleRecord& r2 = m_records[2];
    const D3DXVECTOR3 right = CameraRight(camera);
    const D3DXVECTOR3 up = CameraUp(camera);
    const D3DXVECTOR3 forward = CameraForward(camera);
    const D3DXVECTOR3 across = BeamAcross(forward, r0.direction);

    const float s0 = r0.size;
    WriteStripQuad(out, r0.position - right * (s0 / 2) - up * (s0 / 2), right * s0, up * s0, 0.0f, 0.3333f, r0.colour,
                   r0.colour);
    const float w = r1.size;
    WriteStripQuad(out, r0.position - across * (w / 2), r0.direction * r0.param[0], across * w, 0.3333f, 0.6666f,
                   r0.colour, r1.colour);
    const float s2 = r2.size;
    WriteStripQuad(out, r1.position - right * (s2 / 2) - up * (s2 / 2), right * s2, up * s2, 0.6666f, 0.9999f,
                   r1.colour, r1.colour);
    written += 18;
    return true;
}
