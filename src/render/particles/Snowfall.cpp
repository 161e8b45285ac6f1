// Snowfall: rain's box and cycle with slower flakes, most of which sway from
// side to side on an arm as they fall. The update is rain's (it tells the
// flakes apart by their sway word); births and the fill are the snow's own.
#include <cmath>

#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

int kxParticleInstanceDX::UpdateSnowfall(float dt) { return UpdateRain(dt); }

void kxParticleInstanceDX::BirthSnowflake(kxParticleRecord& r, bool burst)
{
    const kxParticleDesc& d = *m_desc;
    r.direction = d.direction;
    r.position = RandomPointInBox(box);
    r.size = Random(0.25f * d.size, d.size);
    r.state = kxStateFadingIn;
    r.colour = 0x00FFFFFF;
    r.timer = Random(0.8f * d.fadeTime, d.fadeTime);
    // param[2] = sway angle, param[3] = sway arm, word = sway direction
    // (0 for a flake that falls straight).
    if (r.word == 0) {
        r.param[1] = Random(0.8f * d.speed, d.speed);
    } else {
        r.param[2] = Random(-0.3f, 0.3f);
        r.word = r.param[2] >= 0.0f ? 1 : -1;
        r.param[3] = Random(2.0f, 3.0f) * d.size;
        r.param[1] = Random(0.4f * d.speed, 0.6f * d.speed);
    }
    r.param[0] = DistanceToFarSide(r.position, r.direction, box);
    if (burst)
        r.param[0] -= r.param[3];
}

// The sway angle swings between -0.3 and 0.3, fastest through the middle.
void kxParticleInstanceDX::SwayFlake(kxParticleRecord& r, float step)
{
    float& angle = r.param[2];
    const float k = ((0.4f - std::fabs(angle)) / 0.4f + 0.005f) * step * 0.2f;
    const bool beyond = std::fabs(angle) > 0.3f;
    if (r.word < 0) {
        angle += k;
        if (beyond) {
            angle = 0.295f;
            r.word = 1;
        }
    } else {
        angle -= k;
        if (beyond) {
            angle = -0.295f;
            r.word = -1;
        }
    }
}

bool kxParticleInstanceDX::FillSnowfall(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera)
{
    const D3DXVECTOR3 right = CameraRight(camera);
    const D3DXVECTOR3 up = CameraUp(camera);
    return FillEach(out, written, limit, [&](const kxParticleRecord& r, kxParticleVertex*& o) {
        const D3DXVECTOR3 a = right * (r.size * r.widthFactor);
        const D3DXVECTOR3 v = up * r.size;
        D3DXVECTOR3 corner = r.position + a / 3.0f - v / 3.0f;
        if (r.word != 0) {
            // The arm swings the flake sideways as the camera sees it.
            const D3DXVECTOR3 axis = SafeNormalize(Cross(right, r.direction));
            corner += RotateAboutAxis(r.direction, axis, r.param[2]) * r.param[3];
        }
        WriteSprite(o, corner, a, v, r.colour);
    });
}
