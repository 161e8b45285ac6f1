// Leaffall: one burst of leaves that swing on a pendulum arm while their
// pivot falls, until they pass `height` below the emitter. No rebirth.
#include <cmath>

#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

namespace {

const D3DXVECTOR3 kGravity(0.0f, -1.0f, 0.0f);

// Record use: start = swing axis, param[0] = swing angle, word = swing
// direction (0 swinging up, 1 swinging down).
float& SwingOf(kxParticleRecord& r) { return r.param[0]; }

} // namespace

int kxParticleInstanceDX::UpdateLeafFall(float dt)
{
    if (dt == 0.0f)
        return 3 * LiveCount();
    const kxParticleDesc& d = *m_desc;
    const D3DXVECTOR3& e = GetEmitterPosition(true);
    const float maxAngle = d.angle * D3DX_PI / 180.0f;

    if (LiveCount() == 0) {
        AllIntoCurrent();
        for (auto& r : m_records) {
            const D3DXVECTOR3 offset(Random(-d.dimension.x * 0.5f, d.dimension.x * 0.5f), Random(0.0f, d.dimension.y),
                                     Random(-d.dimension.z * 0.5f, d.dimension.z * 0.5f));
            r.position = e + offset + D3DXVECTOR3(0.0f, d.radius, 0.0f);
            D3DXVECTOR3 axis;
            do {
                axis = D3DXVECTOR3(Random(-1.0f, 1.0f), 0.0f, Random(-1.0f, 1.0f));
            } while (axis.x == 0.0f && axis.z == 0.0f);
            r.start = SafeNormalize(axis);
            SwingOf(r) = Random(-maxAngle, maxAngle);
            r.direction = SafeNormalize(RotateAboutAxis(kGravity, r.start, SwingOf(r)));
            r.word = SwingOf(r) < 0.0f ? 1 : 0;
            r.size = d.size;
            r.colour = 0xFFFFFFFF;
            r.state = kxStateAlive;
        }
        return 3 * LiveCount();
    }

    const float seconds = dt * 0.001f;
    return UpdateEach([&](kxParticleRecord& r) {
        r.position += kGravity * (d.speed * seconds);
        float& s = SwingOf(r);
        // Fastest through the middle of the swing, slowest at its ends.
        const float step = ((maxAngle + 0.1f - std::fabs(s)) / (maxAngle + 0.1f) + 0.005f) * seconds * d.speedAngular;
        const bool beyond = std::fabs(s) > maxAngle;
        if (r.word == 0) {
            s += step;
            if (beyond) {
                r.word = 1;
                s = maxAngle - 0.005f;
            }
        } else {
            s -= step;
            if (beyond) {
                r.word = 0;
                s = 0.005f - maxAngle;
            }
        }
        r.direction = RotateAboutAxis(kGravity, r.start, s);
        const D3DXVECTOR3 visible = r.position + r.direction * d.radius;
        if (Dot(kGravity, visible - e) >= d.height)
            r.state = kxStateDead;
    });
}

bool kxParticleInstanceDX::FillLeafFall(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX&)
{
    return FillEach(out, written, limit, [&](const kxParticleRecord& r, kxParticleVertex*& o) {
        const D3DXVECTOR3 visible = r.position + r.direction * m_desc->radius;
        const D3DXVECTOR3 u = SafeNormalize(Cross(r.direction, r.start));
        const D3DXVECTOR3 across = SafeNormalize(Cross(r.direction, u));
        // The leaf turns with its swing rather than facing the camera.
        WriteTriangle(o, visible + u * r.size, 0.0f, 1.0f, visible - across * (r.size * r.widthFactor), 1.0f, 0.0f,
                      visible, 1.0f, 1.0f, r.colour);
    });
}
