// Oreol: a pulsing, turning halo quad behind its owner (facing the camera)
// or lying on a plane under it. Record 0 only; two triangles.
#include <algorithm>
#include <cmath>
#include <limits>

#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

namespace {

// Record 0 use: param[0] = pulse offset r, param[1] = turn angle a; state
// holds bit 0 while the offset grows and bit 1 while the angle goes down.
constexpr std::int32_t kGrowing = 1;
constexpr std::int32_t kTurningDown = 2;

} // namespace

int kxParticleInstanceDX::UpdateOreol(float dt)
{
    const kxParticleDesc& d = *m_desc;
    kxParticleRecord& r = m_records[0];
    if (Stopped()) {
        // A stopped halo whose fade has run out stays over; it never restarts.
        if (LiveCount() == 0)
            return 0;
        r.timer -= dt;
        if (r.timer < 0.0f) {
            SetLiveCount(0);
            return 0;
        }
        r.colour = WithAlpha(0xFFFFFFFF, FadeOutAlpha(d.fadeTime, r.timer));
    }
    if (LiveCount() == 0) {
        SetLiveCount(2);
        r.param[1] = 0.0f;
        r.state = 0;
        r.colour = 0xFFFFFFFF;
        r.param[0] = d.pulseRate > 0.0f ? Random(0.0f, d.radiusOffset) : d.radiusOffset;
        r.timer = d.fadeTime;
        return 3 * LiveCount();
    }

    const float seconds = dt * 0.001f;
    float& offset = r.param[0];
    // Without an amplitude there is nothing to pulse (and no middle to be
    // fastest in).
    if (d.pulseRate > 0.0f && d.radiusOffset > 0.0f) {
        const float mid = d.radiusOffset * 0.5f;
        const float step = (1.5f - std::fabs(mid - offset) / mid) * seconds * d.pulseRate;
        if (r.state & kGrowing) {
            offset += step;
            if (offset > d.radiusOffset) {
                offset = d.radiusOffset;
                r.state &= ~kGrowing;
            }
        } else {
            offset -= step;
            if (offset < 0.0f) {
                offset = 0.0f;
                r.state |= kGrowing;
            }
        }
    }

    float& a = r.param[1];
    const float g = seconds * d.speedAngular;
    const bool down = (r.state & kTurningDown) != 0;
    if (d.flags & kxParticleFlagInverse) {
        if (!down) {
            a += g;
            if (a > D3DX_PI) {
                a = D3DX_PI;
                r.state |= kTurningDown;
            }
        } else {
            a -= g;
            if (a < -D3DX_PI) {
                a = -D3DX_PI;
                r.state &= ~kTurningDown;
            }
        }
    } else if (d.speedAngular > 0.0f) {
        if (!down) {
            a += g;
            if (a > D3DX_PI) {
                a = D3DX_PI;
                r.state |= kTurningDown;
            }
        } else {
            a -= g;
            if (a < 0.0f) {
                a = 0.0f;
                r.state &= ~kTurningDown;
            }
        }
    } else if (!down) {
        a -= g;
        if (a > 0.0f) {
            a = 0.0f;
            r.state |= kTurningDown;
        }
    } else {
        a += g;
        if (a < -D3DX_PI) {
            a = -D3DX_PI;
            r.state &= ~kTurningDown;
        }
    }
    return 3 * LiveCount();
}

bool kxParticleInstanceDX::FillOreol(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera)
{
    if (limit - written < 6)
        return false;
    const kxParticleDesc& d = *m_desc;
    const kxParticleRecord& r = m_records[0];

    // The owner reports its position and box. Once the owner is detached
    // the last box stays, so a fading halo keeps its place and size. An
    // oreol started at a fixed position has no box: it is centred on its own
    // position.
    if (callback)
        GetEmitterPosition(true);
    if (callback || !(box[0] == box[1]))
        emitter = (box[0] + box[1]) * 0.5f;
    else
        box[0] = box[1] = emitter;
    const D3DXVECTOR3 centre = emitter;
    D3DXVECTOR3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = D3DXVECTOR3((i & 1 ? box[1] : box[0]).x, (i & 2 ? box[1] : box[0]).y, (i & 4 ? box[1] : box[0]).z);

    D3DXVECTOR3 u, v, n;
    float depth = 0.0f;
    if (d.flags & kxParticleFlagShadow) {
        n = d.shadowPlane;
        u = GetPerpendicularVector(n);
        v = Cross(n, u);
        // Measured from the centre the halo is drawn round, so that it lands
        // on the plane whatever point of the owner the callback reports.
        depth = Dot(n, d.shadowPosition - centre);
    } else {
        u = CameraRight(camera);
        v = CameraUp(camera);
        n = CameraForward(camera);
        depth = -std::numeric_limits<float>::infinity();
        for (const auto& c : corners)
            depth = std::max(depth, Dot(c - centre, n));
    }
    float boxRadius = 0.0f;
    for (const auto& c : corners) {
        const float pu = Dot(c - centre, u), pv = Dot(c - centre, v);
        boxRadius = std::max(boxRadius, std::sqrt(pu * pu + pv * pv));
    }
    const float angle = r.param[1];
    if (angle != 0.0f) {
        const bool negative = (r.state & kTurningDown) != 0;
        RotateVectorAboutAxis(u, std::cos(angle), n, negative);
        RotateVectorAboutAxis(v, std::cos(angle), n, negative);
    }
    const float radius = (d.radius > 0.0f ? d.radius : boxRadius) + r.param[0];
    const D3DXVECTOR3 a = v * radius, b = u * radius, o = centre + n * depth;
    WriteTriangle(out, o + a - b, 1.0f, 0.0f, o - a - b, 0.0f, 0.0f, o - a + b, 0.0f, 1.0f, r.colour);
    WriteTriangle(out, o - a + b, 0.0f, 1.0f, o + a + b, 1.0f, 1.0f, o + a - b, 1.0f, 0.0f, r.colour);
    written += 6;
    return true;
}
