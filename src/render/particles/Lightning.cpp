// Lightning: a jagged bolt of segment quads from the emitter to the second
// point, with a cap at each end. It lives exactly its fade time: a quarter
// fading in, half holding, a quarter fading out. Thickness and sideways
// offsets shake every frame.
#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

namespace {

// Record 0 use: position = emitter, direction = towards the far end,
// size = thickness, param[0] = phase length, param[1] = length L.
// Records 1 to n-1: points on the straight line, param[1] = sideways offset.
constexpr std::int32_t kIn = 1, kHold = 2, kOut = 3;

D3DXVECTOR3 UnitOrUp(const D3DXVECTOR3& v)
{
    return IsNearZero(v, 0.0001f) ? D3DXVECTOR3(0, 1, 0) : SafeNormalize(v);
}

} // namespace

int kxParticleInstanceDX::UpdateLightning(float dt)
{
    const kxParticleDesc& d = *m_desc;
    const int points = int(m_records.size());
    kxParticleRecord& r0 = m_records[0];
    if (d.size == 0.0f)
        return HasLength() ? 3 * LiveCount() : 0;

    if (LiveCount() == 0) {
        r0.position = emitter;
        r0.state = kIn;
        r0.param[0] = r0.timer = d.fadeTime / 4.0f;
        r0.colour = WithAlpha(d.colour1, 0);
        const D3DXVECTOR3 toEnd = secondPoint - emitter;
        const float length = Length(toEnd);
        r0.direction = SafeNormalize(toEnd);
        r0.param[1] = length;
        r0.size = d.size;
        const float mean = length / float(points - 1);
        const float shift = d.shiftCoeff * mean;
        for (int i = 1; i < points; ++i) {
            kxParticleRecord& r = m_records[std::size_t(i)];
            r.position = m_records[std::size_t(i) - 1].position + r0.direction * Random(mean / 2.0f, mean);
            r.param[1] = Random(-shift, shift);
        }
        m_records.back().position = secondPoint;
        m_records.back().param[1] = 0.0f;
        SetLiveCount(2 * points + 2);
        return HasLength() ? 3 * LiveCount() : 0;
    }

    r0.timer -= dt;
    if (r0.state == kIn) {
        if (r0.timer <= 0.0f) {
            r0.param[0] = r0.timer = d.fadeTime / 2.0f;
            r0.state = kHold;
            r0.colour = WithAlpha(d.colour1, 255);
        } else {
            r0.colour = WithAlpha(d.colour1, FadeInAlpha(r0.param[0], r0.timer));
        }
    } else if (r0.state == kHold) {
        // At 0 as the other phases, so the bolt lives exactly its fade time.
        if (r0.timer <= 0.0f) {
            r0.param[0] = r0.timer = d.fadeTime / 4.0f;
            r0.state = kOut;
        }
    } else if (r0.state == kOut) {
        if (r0.timer <= 0.0f) {
            SetLiveCount(0);
            return 0;
        }
        r0.size += d.size * 0.01f;
        r0.colour = WithAlpha(d.colour1, FadeOutAlpha(r0.param[0], r0.timer));
    }
    return HasLength() ? 3 * LiveCount() : 0;
}

bool kxParticleInstanceDX::FillLightning(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera)
{
    if (!HasLength() || LiveCount() == 0)
        return true;
    const int points = int(m_records.size());
    if (limit - written < 6 * points + 6)
        return false;
    const kxParticleRecord& r0 = m_records[0];
    const D3DXVECTOR3 right = CameraRight(camera);
    const D3DXVECTOR3 up = CameraUp(camera);
    const D3DXVECTOR3 forward = CameraForward(camera);
    const D3DXVECTOR3 across = BeamAcross(forward, r0.direction);
    const float k = m_desc->shakeCoeff;
    const float t = r0.size * Random(1.0f - k, 1.0f + k);

    D3DXVECTOR3 previous = r0.position;
    for (int i = 1; i < points; ++i) {
        const kxParticleRecord& r = m_records[std::size_t(i)];
        const D3DXVECTOR3 drawn =
            i == points - 1 ? r.position : r.position + across * (r.param[1] * Random(1.0f - k, 1.0f + k));
        const D3DXVECTOR3 step = drawn - previous;
        const D3DXVECTOR3 n = SafeNormalize(step);
        const D3DXVECTOR3 side = UnitOrUp(Cross(n, forward));
        WriteStripQuad(out, previous - side * (t / 2) - n * (t / 4), n * (Length(step) + t / 2), side * t, 0.333f,
                       0.333f + 0.3333f, r0.colour, r0.colour);
        previous = drawn;
    }
    for (const D3DXVECTOR3& end : {m_records.back().position, r0.position})
        WriteStripQuad(out, end - right * (t / 2) - up * (t / 2), right * t, up * t, 0.666f, 0.666f + 0.3333f,
                       r0.colour, r0.colour);
    written += 6 * points + 6;
    return true;
}
