#pragma once
// The vector helpers every particle kind shares. They carry the guards the
// kinds need against degenerate input, in one place: a zero vector normalises
// to zero, and a fade over zero time is no fade at all.
#include <cstdint>

#include "platform/base/D3DTypes.h"
#include "platform/d3dx/D3DXMath.h"
#include "render/particles/kxParticleRecord.h"

namespace pmath {

inline D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Length(const D3DXVECTOR3& v) { return D3DXVec3Length(&v); }
inline bool IsZeroVector(const D3DXVECTOR3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
// Within epsilon of zero in every component.
inline bool IsNearZero(const D3DXVECTOR3& v, float epsilon)
{
    return v.x <= epsilon && v.x >= -epsilon && v.y <= epsilon && v.y >= -epsilon && v.z <= epsilon && v.z >= -epsilon;
}

// The unit vector of v; the zero vector for a zero (or vanishing) v.
D3DXVECTOR3 SafeNormalize(const D3DXVECTOR3& v);

// The engine's geometry helpers (perpendicular vector, axis rotation, ray
// against box, adjugate), on the utility library's types.
D3DXVECTOR3 GetPerpendicularVector(const D3DXVECTOR3& v);
void RotateVectorAboutAxis(D3DXVECTOR3& v, float cosine, const D3DXVECTOR3& axis, bool negative);
// box: minimum then maximum corner.
bool IntersectRayBox(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, const D3DXVECTOR3 box[2], float* entry,
                     float* exit);
void MatrixAdjugate(D3DXMATRIX& m);
// A random point of a box (minimum, maximum).
D3DXVECTOR3 RandomPointInBox(const D3DXVECTOR3 box[2]);
// From a point inside the box along a direction to where the ray leaves it;
// 0 when it misses or the box is flat along the way.
float DistanceToFarSide(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, const D3DXVECTOR3 box[2]);
// v turned about a unit axis by angle radians (a quaternion from axis and angle).
D3DXVECTOR3 RotateAboutAxis(const D3DXVECTOR3& v, const D3DXVECTOR3& axis, float angle);

// The camera's right, up and forward axes: rows 1 to 3 of the camera matrix.
inline D3DXVECTOR3 CameraRight(const D3DXMATRIX& camera) { return {camera._11, camera._12, camera._13}; }
inline D3DXVECTOR3 CameraUp(const D3DXMATRIX& camera) { return {camera._21, camera._22, camera._23}; }
inline D3DXVECTOR3 CameraForward(const D3DXMATRIX& camera) { return {camera._31, camera._32, camera._33}; }

// The width axis of a beam along direction, seen along forward. Not
// normalised: the beam is widest seen from the side and thins as it turns
// towards the camera; a beam pointing straight at the camera spreads along y.
inline D3DXVECTOR3 BeamAcross(const D3DXVECTOR3& forward, const D3DXVECTOR3& direction)
{
    const D3DXVECTOR3 across = Cross(forward, direction);
    return IsNearZero(across, 0.0001f) ? D3DXVECTOR3(0, 1, 0) : across;
}

// A random value in [a, b) from the engine's generator.
float Random(float a, float b);

// Alpha of a fade in and out over fadeTime ms with timer ms left. A fade time
// of zero or less means no fade: fully opaque while fading in, gone while
// fading out. Results are clamped to 0..255.
std::uint32_t FadeInAlpha(float fadeTime, float timer);
std::uint32_t FadeOutAlpha(float fadeTime, float timer);
inline D3DCOLOR WithAlpha(D3DCOLOR colour, std::uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); }
// The fade steps of the particle cycle. Fading in (state 1): the timer runs
// down and the alpha rises; below 0 the particle is alive (state 2, opaque).
// Fading out (state 3): the alpha falls with the timer; below 0 the particle
// waits to be reborn (state 4, transparent).
void FadeInStep(kxParticleRecord& r, float fadeTime, float dt);
void FadeOutStep(kxParticleRecord& r, float fadeTime, float dt);

// round(v x 255) of a fraction, clamped to 0..255.
std::uint32_t AlphaOfFraction(float fraction);

// Channel-wise from + f x (to - from) of the red, green and blue bytes; a
// channel at or above 1 writes 255, at or below 0 writes 0, else
// round(c x 255 + 0.5). The alpha byte is 0, for the caller to set.
D3DCOLOR LerpColour(D3DCOLOR from, D3DCOLOR to, float f);

// Writes one triangle of three vertices sharing a colour.
inline void WriteTriangle(kxParticleVertex*& out, const D3DXVECTOR3& a, float ua, float va, const D3DXVECTOR3& b,
                          float ub, float vb, const D3DXVECTOR3& c, float uc, float vc, D3DCOLOR colour)
{
    *out++ = {a.x, a.y, a.z, colour, ua, va};
    *out++ = {b.x, b.y, b.z, colour, ub, vb};
    *out++ = {c.x, c.y, c.z, colour, uc, vc};
}

// The particle triangle most kinds draw: corner + V with (0,1), corner - A
// with (1,0), corner with (1,1).
inline void WriteSprite(kxParticleVertex*& out, const D3DXVECTOR3& corner, const D3DXVECTOR3& a,
                        const D3DXVECTOR3& v, D3DCOLOR colour)
{
    WriteTriangle(out, corner + v, 0.0f, 1.0f, corner - a, 1.0f, 0.0f, corner, 1.0f, 1.0f, colour);
}

// A quad of two triangles in the laser's vertex order: P, P+A, P+A+B, P+A+B,
// P+B, P; u runs from u0 to u1 along A, v from 0 to 1 along B; the A end has
// colour b, the P end colour a.
void WriteStripQuad(kxParticleVertex*& out, const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b,
                    float u0, float u1, D3DCOLOR colourA, D3DCOLOR colourB);

} // namespace pmath
