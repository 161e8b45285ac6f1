// The camera-facing triangle of smoke, tornado, trail and firework particles.
#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

bool kxParticleInstanceDX::FillBillboards(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera)
{
    const D3DXVECTOR3 right = CameraRight(camera);
    const D3DXVECTOR3 up = CameraUp(camera);
    return FillEach(out, written, limit, [&](const kxParticleRecord& r, kxParticleVertex*& o) {
        const D3DXVECTOR3 a = right * (r.size * r.widthFactor);
        const D3DXVECTOR3 v = up * r.size;
        // The corner that puts the triangle's centroid on the particle.
        WriteSprite(o, r.position + a / 3.0f - v / 3.0f, a, v, r.colour);
    });
}
