/*
 * Works on planes held as a, b, c, d, where a point lies on the plane when a*x + b*y + c*z + d is
 * 0. Three points are reduced to a point and a unit normal before the coefficients are built, and
 * the line test reuses the normal-only dot product.
 */
#include <cmath>

#include "platform/d3dx/D3DXMath.h"

float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v) { return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w; }
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) { return p->a * v->x + p->b * v->y + p->c * v->z + p->d; }
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v) { return p->a * v->x + p->b * v->y + p->c * v->z; }

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p)
{
    // Dividing d along with the normal keeps the plane in place: (0, 0, 2, -4) becomes (0, 0, 1,
    // -2).
    const float norm = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    *out = norm != 0.0f ? D3DXPLANE(p->a / norm, p->b / norm, p->c / norm, p->d / norm) : D3DXPLANE(0, 0, 0, 0);
    return out;
}

D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal)
{
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
    return out;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2, const D3DXVECTOR3* v3)
{
    const D3DXVECTOR3 e1 = *v2 - *v1, e2 = *v3 - *v1;
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &e1, &e2);
    // Collinear points give a zero cross product, which stays zero here and ends as an all-zero
    // plane.
    D3DXVec3Normalize(&n, &n);
    return D3DXPlaneFromPointNormal(out, v1, &n);
}

D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    const D3DXVECTOR3 direction = *v2 - *v1;
    const float dot = D3DXPlaneDotNormal(p, &direction);
    // A line parallel to the plane returns null and leaves out untouched.
    if (dot == 0.0f)
        return nullptr;
    // The sign of t is reversed, hence the subtraction below. For plane (0, 0, 1, -2) and a line
    // from z = 0 to z = 4, t is -2 / 4 = -0.5 and the hit is z = 2. t is not clamped, so hits
    // beyond v1 and v2 count too.
    const float t = (p->d + D3DXPlaneDotNormal(p, v1)) / dot;
    *out = *v1 - direction * t;
    return out;
}

D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* p, const D3DXMATRIX* m)
{
    // The matrix multiplies the coefficients as a row vector, so to move a plane along with points
    // the caller passes the inverse transpose of the point matrix.
    const D3DXPLANE q = *p;
    *out = D3DXPLANE(m->_11 * q.a + m->_21 * q.b + m->_31 * q.c + m->_41 * q.d,
                     m->_12 * q.a + m->_22 * q.b + m->_32 * q.c + m->_42 * q.d,
                     m->_13 * q.a + m->_23 * q.b + m->_33 * q.c + m->_43 * q.d,
                     m->_14 * q.a + m->_24 * q.b + m->_34 * q.c + m->_44 * q.d);
    return out;
}
