/*
 * Supplies guarded vector operations, fade alphas, colour blending and quad output for the
 * particle kinds. FadeInStep and FadeOutStep advance a record's timer and state and take their
 * alpha from FadeInAlpha and FadeOutAlpha, which both end in the clamp of AlphaOfFraction.
 */
#include "render/particles/ParticleMath.h"

#include <algorithm>
#include <cmath>

namespace pmath {

D3DXVECTOR3 SafeNormalize(const D3DXVECTOR3& v)
{
    const float length = Length(v);
    // The negated test also catches a NaN length, which a plain <= 0 would let through to the
    // division.
    if (!(length > 0.0f) || !std::isfinite(length))
        return D3DXVECTOR3();
    return v / length;
}

D3DXVECTOR3 RotateAboutAxis(const D3DXVECTOR3& v, const D3DXVECTOR3& axis, float angle)
{
    // A zero axis, which SafeNormalize returns for degenerate input, defines no rotation.
    if (IsZeroVector(axis))
        return v;
    D3DXMATRIX m;
    D3DXMatrixRotationAxis(&m, &axis, angle);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}

std::uint32_t AlphaOfFraction(float fraction)
{
    const float value = std::round(fraction * 255.0f);
    // NaN and negatives must leave before the cast, which is undefined for them.
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255u : std::uint32_t(value);
}

std::uint32_t FadeInAlpha(float fadeTime, float timer)
{
    if (fadeTime <= 0.0f)
        return 255;
    // With 50 of 200 ms left this is 0.75, alpha 191; fading out at the same moment gives 0.25,
    // alpha 64.
    return AlphaOfFraction((fadeTime - timer) / fadeTime);
}

std::uint32_t FadeOutAlpha(float fadeTime, float timer)
{
    if (fadeTime <= 0.0f)
        return 0;
    return AlphaOfFraction(timer / fadeTime);
}

void FadeInStep(kxParticleRecord& r, float fadeTime, float dt)
{
    r.timer -= dt;
    if (r.timer >= 0.0f) {
        r.colour = WithAlpha(0xFFFFFFFF, FadeInAlpha(fadeTime, r.timer));
        return;
    }
    r.state = kxStateAlive;
    r.timer = 0.0f;
    r.colour = 0xFFFFFFFF;
}

void FadeOutStep(kxParticleRecord& r, float fadeTime, float dt)
{
    // Set first, so that the path past the end leaves the waiting particle invisible.
    r.colour = 0x00FFFFFF;
    r.timer -= dt;
    if (r.timer >= 0.0f) {
        r.colour = WithAlpha(0xFFFFFFFF, FadeOutAlpha(fadeTime, r.timer));
        return;
    }
    r.state = kxStateWaiting;
    r.timer = 0.0f;
}

namespace {

std::uint32_t Channel(float c)
{
    if (c >= 1.0f)
        return 255;
    if (!(c > 0.0f))
        return 0;
    // A c of 0.5 gives 127.5 + 0.5 = 128. The cap keeps float rounding near 1 from reaching 256
    // and spilling into the next channel.
    return std::min<std::uint32_t>(255u, std::uint32_t(std::round(c * 255.0f + 0.5f)));
}

float ByteOf(D3DCOLOR colour, int shift) { return float((colour >> shift) & 0xFF) / 255.0f; }

} // namespace

D3DCOLOR LerpColour(D3DCOLOR from, D3DCOLOR to, float f)
{
    D3DCOLOR out = 0;
    for (int shift : {16, 8, 0}) {
        const float a = ByteOf(from, shift);
        const float b = ByteOf(to, shift);
        out |= Channel(a + f * (b - a)) << shift;
    }
    return out;
}

void WriteStripQuad(kxParticleVertex*& out, const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b,
                    float u0, float u1, D3DCOLOR colourA, D3DCOLOR colourB)
{
    const D3DXVECTOR3 pa = p + a;
    const D3DXVECTOR3 pab = pa + b;
    const D3DXVECTOR3 pb = p + b;
    *out++ = {p.x, p.y, p.z, colourA, u0, 0.0f};
    *out++ = {pa.x, pa.y, pa.z, colourB, u1, 0.0f};
    *out++ = {pab.x, pab.y, pab.z, colourB, u1, 1.0f};
    *out++ = {pab.x, pab.y, pab.z, colourB, u1, 1.0f};
    *out++ = {pb.x, pb.y, pb.z, colourA, u0, 1.0f};
    *out++ = {p.x, p.y, p.z, colourA, u0, 0.0f};
}

} // namespace pmath
