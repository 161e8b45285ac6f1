#pragma once
// Direct3D 8 value records shared by the math, the device and everything that
// stores poses and colours. Layouts match Direct3D's, so raw records in data
// files and vertex buffers keep their meaning.
#include "platform/base/WinTypes.h"

using D3DCOLOR = DWORD; // 0xAARRGGBB

constexpr D3DCOLOR D3DCOLOR_ARGB(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return (D3DCOLOR(a & 0xFF) << 24) | (D3DCOLOR(r & 0xFF) << 16) | (D3DCOLOR(g & 0xFF) << 8) | D3DCOLOR(b & 0xFF);
}
constexpr D3DCOLOR D3DCOLOR_XRGB(unsigned r, unsigned g, unsigned b) { return D3DCOLOR_ARGB(0xFF, r, g, b); }
constexpr D3DCOLOR D3DCOLOR_RGBA(unsigned r, unsigned g, unsigned b, unsigned a) { return D3DCOLOR_ARGB(a, r, g, b); }

struct D3DVECTOR {
    float x = 0, y = 0, z = 0;
};

struct D3DCOLORVALUE {
    float r = 0, g = 0, b = 0, a = 0;
};

struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DVIEWPORT8 {
    DWORD X = 0;
    DWORD Y = 0;
    DWORD Width = 0;
    DWORD Height = 0;
    float MinZ = 0.0f;
    float MaxZ = 1.0f;
};

struct D3DRECT {
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

static_assert(sizeof(D3DVECTOR) == 12, "D3DVECTOR layout");
static_assert(sizeof(D3DCOLORVALUE) == 16, "D3DCOLORVALUE layout");
static_assert(sizeof(D3DMATRIX) == 64, "D3DMATRIX layout");
