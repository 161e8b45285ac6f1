/*
 * Packs and unpacks colours between four floats and a 32-bit ARGB word, and does per-channel
 * arithmetic on them. The arithmetic leaves results outside 0 to 1 unclamped until the conversion
 * to DWORD. The pointer functions finish their result before storing it, so out may be an input.
 */
#include "platform/d3dx/D3DXMath.h"

D3DXCOLOR::D3DXCOLOR(DWORD argb)
    : r(static_cast<float>((argb >> 16) & 0xFF) / 255.0f), g(static_cast<float>((argb >> 8) & 0xFF) / 255.0f),
      b(static_cast<float>(argb & 0xFF) / 255.0f), a(static_cast<float>((argb >> 24) & 0xFF) / 255.0f)
{
}

namespace {
// Clamping comes before the cast so that an overbright channel can't spill into its neighbour's
// bits. Adding 0.5 rounds to nearest: 0.5 gives 128, or 0x80.
DWORD Channel(float v) { return v >= 1.0f ? 0xFFu : (v <= 0.0f ? 0x00u : static_cast<DWORD>(v * 255.0f + 0.5f)); }
} // namespace

D3DXCOLOR::operator DWORD() const { return (Channel(a) << 24) | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b); }

D3DXCOLOR* D3DXColorAdd(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b)
{
    *out = *a + *b;
    return out;
}

D3DXCOLOR* D3DXColorSubtract(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b)
{
    *out = *a - *b;
    return out;
}

D3DXCOLOR* D3DXColorScale(D3DXCOLOR* out, const D3DXCOLOR* c, float s)
{
    *out = *c * s;
    return out;
}

D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b)
{
    *out = D3DXCOLOR(a->r * b->r, a->g * b->g, a->b * b->b, a->a * b->a);
    return out;
}

D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b, float s)
{
    *out = D3DXCOLOR(a->r + s * (b->r - a->r), a->g + s * (b->g - a->g), a->b + s * (b->b - a->b), a->a + s * (b->a - a->a));
    return out;
}

D3DXCOLOR* D3DXColorNegative(D3DXCOLOR* out, const D3DXCOLOR* c)
{
    *out = D3DXCOLOR(1.0f - c->r, 1.0f - c->g, 1.0f - c->b, c->a);
    return out;
}
