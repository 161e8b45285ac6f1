/*
 * Computes camera matrices and collects an instance's vertices in memory, so effects can be
 * checked without a device.
 */
#include "Headless.h"

#include "render/particles/ParticleMath.h"

namespace particletest {

D3DXMATRIX CameraMatrix(const D3DXVECTOR3& eye, const D3DXVECTOR3& target)
{
    D3DXMATRIX view;
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    pmath::MatrixAdjugate(view);
    return view;
}

std::vector<kxParticleVertex> Effect::Fill(const D3DXMATRIX& camera)
{
    const int room = 3 * instance->LiveCount() + 64;
    // The buffer is 64 vertices longer than the room Fill is told about, so a small overrun stays
    // inside it.
    std::vector<kxParticleVertex> vertices(std::size_t(room) + 64);
    kxParticleVertex* out = vertices.data();
    int written = 0;
    if (!instance->Fill(out, written, room, camera))
        return {};
    // Fill advances out itself; pointer and count must agree.
    EXPECT_EQ(out - vertices.data(), written);
    vertices.resize(std::size_t(written));
    return vertices;
}

std::vector<kxParticleVertex> Effect::Fill()
{
    return Fill(CameraMatrix(D3DXVECTOR3(0, 0, -50), D3DXVECTOR3(0, 0, 0)));
}

std::vector<kxParticleRecord*> Effect::Live() const
{
    kxParticleRecord* const* list = instance->CurrentList();
    return std::vector<kxParticleRecord*>(list, list + instance->LiveCount());
}

} // namespace particletest
