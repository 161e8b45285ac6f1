/*
 * Vector arithmetic for two, three and four components, with interpolation, matrix transforms and
 * the mapping between object space and the screen. Vectors are rows multiplied on the left of the
 * matrix, so translation sits in the fourth row and matrices combine left to right. Functions with
 * an out parameter finish reading their inputs before writing it, so out may be one of the inputs,
 * and they return it so that calls can be nested. Projecting and unprojecting share one helper
 * that builds the combined matrix, which keeps them exact opposites in matrix order.
 */
#include <algorithm>
#include <cmath>

#include "platform/d3dx/D3DXMath.h"

// --- 2-D
float D3DXVec2Length(const D3DXVECTOR2* v) { return std::sqrt(v->x * v->x + v->y * v->y); }
float D3DXVec2LengthSq(const D3DXVECTOR2* v) { return v->x * v->x + v->y * v->y; }
float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b) { return a->x * b->x + a->y * b->y; }
// The z part of the 3-D cross product. It is positive when b lies counter-clockwise from a with y
// pointing up: (1, 0) and (0, 1) give 1. Parallel vectors give 0.
float D3DXVec2CCW(const D3DXVECTOR2* a, const D3DXVECTOR2* b) { return a->x * b->y - a->y * b->x; }

D3DXVECTOR2* D3DXVec2Add(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    *out = D3DXVECTOR2(a->x + b->x, a->y + b->y);
    return out;
}

D3DXVECTOR2* D3DXVec2Subtract(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    *out = D3DXVECTOR2(a->x - b->x, a->y - b->y);
    return out;
}

// Works per component, so the result can be a point that is neither input: (1, 5) and (3, 2) give
// (1, 2). Together with the maximum this grows a bounding box.
D3DXVECTOR2* D3DXVec2Minimize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    *out = D3DXVECTOR2(std::min(a->x, b->x), std::min(a->y, b->y));
    return out;
}

D3DXVECTOR2* D3DXVec2Maximize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    *out = D3DXVECTOR2(std::max(a->x, b->x), std::max(a->y, b->y));
    return out;
}

D3DXVECTOR2* D3DXVec2Scale(D3DXVECTOR2* out, const D3DXVECTOR2* v, float s)
{
    *out = D3DXVECTOR2(v->x * s, v->y * s);
    return out;
}

// s is not clamped, so values outside 0 to 1 extrapolate: from 2 to 6, s = 0.25 gives 3 and s =
// 1.5 gives 8.
D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b, float s)
{
    *out = D3DXVECTOR2(a->x + s * (b->x - a->x), a->y + s * (b->y - a->y));
    return out;
}

D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v)
{
    // A zero vector has no direction and comes back as zero, which avoids a division by zero.
    const float length = D3DXVec2Length(v);
    *out = length != 0.0f ? D3DXVECTOR2(v->x / length, v->y / length) : D3DXVECTOR2(0, 0);
    return out;
}

D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    // The point is taken as (x, y, 0, 1), so the third row of the matrix plays no part. For an
    // affine matrix w is 1 and the divide changes nothing; it matters for perspective.
    const float w = m->_14 * v->x + m->_24 * v->y + m->_44;
    *out = D3DXVECTOR2((m->_11 * v->x + m->_21 * v->y + m->_41) / w, (m->_12 * v->x + m->_22 * v->y + m->_42) / w);
    return out;
}

// Leaves out the fourth row, so a direction is rotated and scaled but not translated.
D3DXVECTOR2* D3DXVec2TransformNormal(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    *out = D3DXVECTOR2(m->_11 * v->x + m->_21 * v->y, m->_12 * v->x + m->_22 * v->y);
    return out;
}

// --- 3-D
float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z); }
float D3DXVec3LengthSq(const D3DXVECTOR3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }
float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

// The result is perpendicular to both inputs, and swapping them flips its sign: x cross y is (0,
// 0, 1). Parallel inputs give zero, which is how the three-point plane builder ends up with a zero
// normal.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    return out;
}

D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(a->x + b->x, a->y + b->y, a->z + b->z);
    return out;
}

D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(a->x - b->x, a->y - b->y, a->z - b->z);
    return out;
}

D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(std::min(a->x, b->x), std::min(a->y, b->y), std::min(a->z, b->z));
    return out;
}

D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(std::max(a->x, b->x), std::max(a->y, b->y), std::max(a->z, b->z));
    return out;
}

D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s)
{
    *out = D3DXVECTOR3(v->x * s, v->y * s, v->z * s);
    return out;
}

D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s)
{
    *out = D3DXVECTOR3(a->x + s * (b->x - a->x), a->y + s * (b->y - a->y), a->z + s * (b->z - a->z));
    return out;
}

// Zero input gives zero output. The plane builder and the axis rotation both call this without
// testing their input first, so they depend on that result.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const float length = D3DXVec3Length(v);
    *out = length != 0.0f ? D3DXVECTOR3(v->x / length, v->y / length, v->z / length) : D3DXVECTOR3(0, 0, 0);
    return out;
}

D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* t1,
                             const D3DXVECTOR3* v2, const D3DXVECTOR3* t2, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    // The four weights of the cubic Hermite basis. h1 and h3 blend the end points and add up to 1;
    // h2 and h4 scale the tangents and vanish at both ends. At s = 0.5 they are 0.5, 0.125, 0.5
    // and -0.125, while s = 0 gives exactly v1 and s = 1 gives v2.
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = s3 - 2.0f * s2 + s;
    const float h3 = -2.0f * s3 + 3.0f * s2;
    const float h4 = s3 - s2;
    *out = D3DXVECTOR3(h1 * v1->x + h2 * t1->x + h3 * v2->x + h4 * t2->x,
                       h1 * v1->y + h2 * t1->y + h3 * v2->y + h4 * t2->y,
                       h1 * v1->z + h2 * t1->z + h3 * v2->z + h4 * t2->z);
    return out;
}

D3DXVECTOR3* D3DXVec3CatmullRom(D3DXVECTOR3* out, const D3DXVECTOR3* v0, const D3DXVECTOR3* v1,
                                const D3DXVECTOR3* v2, const D3DXVECTOR3* v3, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Evaluates one coordinate of the curve, which runs from p1 at s = 0 to p2 at s = 1. p0 and p3
    // only shape it: the slope at p1 is (p2 - p0) / 2. Evenly spaced values 0, 1, 2, 3 at s = 0.5
    // give 1.5.
    const auto axis = [&](float p0, float p1, float p2, float p3) {
        return 0.5f * (2.0f * p1 + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s2 +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * s3);
    };
    *out = D3DXVECTOR3(axis(v0->x, v1->x, v2->x, v3->x), axis(v0->y, v1->y, v2->y, v3->y), axis(v0->z, v1->z, v2->z, v3->z));
    return out;
}

// The weights are 1 - f - g for v1, f for v2 and g for v3. The point is inside the triangle when f
// and g are not negative and f + g is at most 1; other values are accepted and land outside it.
D3DXVECTOR3* D3DXVec3BaryCentric(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2,
                                 const D3DXVECTOR3* v3, float f, float g)
{
    *out = D3DXVECTOR3(v1->x + f * (v2->x - v1->x) + g * (v3->x - v1->x),
                       v1->y + f * (v2->y - v1->y) + g * (v3->y - v1->y),
                       v1->z + f * (v2->z - v1->z) + g * (v3->z - v1->z));
    return out;
}

// Takes w as 1 and returns the homogeneous result undivided, so the caller still has the w that
// the perspective divide needs.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    *out = D3DXVECTOR4(m->_11 * v->x + m->_21 * v->y + m->_31 * v->z + m->_41,
                       m->_12 * v->x + m->_22 * v->y + m->_32 * v->z + m->_42,
                       m->_13 * v->x + m->_23 * v->y + m->_33 * v->z + m->_43,
                       m->_14 * v->x + m->_24 * v->y + m->_34 * v->z + m->_44);
    return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 t;
    D3DXVec3Transform(&t, v, m);
    *out = D3DXVECTOR3(t.x / t.w, t.y / t.w, t.z / t.w);
    return out;
}

// Uses only the upper 3x3 part, so translation has no effect. Under non-uniform scale a surface
// normal stays perpendicular only if the caller passes the inverse transpose. The length is not
// restored.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    *out = D3DXVECTOR3(m->_11 * v->x + m->_21 * v->y + m->_31 * v->z,
                       m->_12 * v->x + m->_22 * v->y + m->_32 * v->z,
                       m->_13 * v->x + m->_23 * v->y + m->_33 * v->z);
    return out;
}

namespace {

// world * view * projection, each optional.
D3DXMATRIX Combined(const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    D3DXMATRIX m;
    // Starting from identity lets a null matrix simply drop out; with all three null the result is
    // identity.
    D3DXMatrixIdentity(&m);
    // The order is fixed by the row-vector convention: the leftmost matrix acts on the point
    // first, so world must come before view and view before projection.
    if (world)
        D3DXMatrixMultiply(&m, &m, world);
    if (view)
        D3DXMatrixMultiply(&m, &m, view);
    if (projection)
        D3DXMatrixMultiply(&m, &m, projection);
    return m;
}

} // namespace

D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT8* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    const D3DXMATRIX m = Combined(projection, view, world);
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, v, &m);
    // Without a viewport the result stays in normalised device coordinates, x and y from -1 to 1
    // for visible points.
    if (viewport) {
        p.x = static_cast<float>(viewport->X) + (1.0f + p.x) * static_cast<float>(viewport->Width) / 2.0f;
        // Device y points up and screen y points down, hence 1 - y. With Y = 0 and Height = 480, a
        // y of 0.5 lands on row 120.
        p.y = static_cast<float>(viewport->Y) + (1.0f - p.y) * static_cast<float>(viewport->Height) / 2.0f;
        p.z = viewport->MinZ + p.z * (viewport->MaxZ - viewport->MinZ);
    }
    *out = p;
    return out;
}

D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT8* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    D3DXMATRIX m = Combined(projection, view, world);
    // A combined matrix that cannot be inverted returns null with out left as it was, so callers
    // must test the result.
    if (!D3DXMatrixInverse(&m, nullptr, &m))
        return nullptr;
    D3DXVECTOR3 p = *v;
    // Undoes the viewport mapping before the matrix: with Y = 0 and Height = 480, row 120 becomes
    // 1 - 240 / 480 = 0.5. Width and Height must not be zero, and MinZ and MaxZ must differ. The
    // viewport must be the one used for projecting, or null in both calls.
    if (viewport) {
        p.x = 2.0f * (p.x - static_cast<float>(viewport->X)) / static_cast<float>(viewport->Width) - 1.0f;
        p.y = 1.0f - 2.0f * (p.y - static_cast<float>(viewport->Y)) / static_cast<float>(viewport->Height);
        p.z = (p.z - viewport->MinZ) / (viewport->MaxZ - viewport->MinZ);
    }
    D3DXVec3TransformCoord(out, &p, &m);
    return out;
}

// --- 4-D
float D3DXVec4Length(const D3DXVECTOR4* v) { return std::sqrt(D3DXVec4LengthSq(v)); }
float D3DXVec4LengthSq(const D3DXVECTOR4* v) { return v->x * v->x + v->y * v->y + v->z * v->z + v->w * v->w; }
float D3DXVec4Dot(const D3DXVECTOR4* a, const D3DXVECTOR4* b) { return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w; }

D3DXVECTOR4* D3DXVec4Add(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    *out = *a + *b;
    return out;
}

D3DXVECTOR4* D3DXVec4Subtract(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    *out = *a - *b;
    return out;
}

D3DXVECTOR4* D3DXVec4Scale(D3DXVECTOR4* out, const D3DXVECTOR4* v, float s)
{
    *out = *v * s;
    return out;
}

D3DXVECTOR4* D3DXVec4Lerp(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b, float s)
{
    *out = D3DXVECTOR4(a->x + s * (b->x - a->x), a->y + s * (b->y - a->y), a->z + s * (b->z - a->z), a->w + s * (b->w - a->w));
    return out;
}

// w counts as an ordinary component and is scaled with the rest, so this is no perspective divide:
// (0, 3, 0, 4) becomes (0, 0.6, 0, 0.8).
D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v)
{
    const float length = D3DXVec4Length(v);
    *out = length != 0.0f ? *v / length : D3DXVECTOR4(0, 0, 0, 0);
    return out;
}

// Uses the vector's own w: 1 applies the translation row and 0 leaves it out. The result is not
// divided by w.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    *out = D3DXVECTOR4(m->_11 * v->x + m->_21 * v->y + m->_31 * v->z + m->_41 * v->w,
                       m->_12 * v->x + m->_22 * v->y + m->_32 * v->z + m->_42 * v->w,
                       m->_13 * v->x + m->_23 * v->y + m->_33 * v->z + m->_43 * v->w,
                       m->_14 * v->x + m->_24 * v->y + m->_34 * v->z + m->_44 * v->w);
    return out;
}
