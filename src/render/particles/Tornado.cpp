// Tornado: particles spiral up a funnel that widens from radius_small to
// radius_big over its height; five slowly turning bend directions make the
// funnel sway.
#include <algorithm>
#include <cmath>

#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

namespace {

// The values are derived afresh from the description on each call, so the birth, placing and bend
// code agree on one funnel shape.
struct Funnel {
    float slope;   // radius growth per unit of height
    float spread;  // random radial offsets
    float segment; // height of one bend
    D3DXVECTOR3 p, q;
};

Funnel FunnelOf(const kxParticleDesc& d)
{
    Funnel f;
    // UpdateColumn returns early for a height of 0 or less, before it reaches any code that
    // divides here. Radii 10 and 20 over a height of 100 give a slope of 0.1.
    f.slope = (d.radiusBig - d.radiusSmall) / d.height;
    const float r = std::min(d.radiusSmall, d.radiusBig);
    // A spread of 0 would make both random factors in RandomRadial 0 and leave no direction to
    // normalize.
    f.spread = r != 0.0f ? r : 0.1f;
    f.segment = d.height / 5.0f;
    f.p = GetPerpendicularVector(d.direction);
    f.q = Cross(d.direction, f.p);
    return f;
}

D3DXVECTOR3 RandomRadial(const Funnel& f)
{
    return SafeNormalize(f.p * Random(-f.spread, f.spread) + f.q * Random(-f.spread, f.spread));
}

} // namespace

int kxParticleInstanceDX::UpdateTornado(float dt) { return UpdateColumn(dt); }

void kxParticleInstanceDX::SetTornadoPoints()
{
    const Funnel f = FunnelOf(*m_desc);
    // Five entries match the five segments of the height and the clamp to 4 in PlaceTornado.
    points.resize(5);
    for (auto& point : points)
        point = RandomRadial(f);
}

void kxParticleInstanceDX::TurnTornadoPoints(float dt)
{
    const float turn = 0.5f * m_desc->speedAngular * dt * 0.001f;
    for (auto& point : points)
        point = RotateAboutAxis(point, m_desc->direction, turn);
}

void kxParticleInstanceDX::BirthTornado(kxParticleRecord& r)
{
    const Funnel f = FunnelOf(*m_desc);
    r.direction = RandomRadial(f);
    r.param[0] = Random(0.0f, m_desc->height); // height climbed
    r.param[1] = Random(0.0f, f.spread);       // radius offset
    // The foot is copied at birth, so a moving emitter does not drag along particles already
    // climbing.
    r.start = emitter;
    r.size = m_desc->size;
    PlaceTornado(r);
}

void kxParticleInstanceDX::PlaceTornado(kxParticleRecord& r)
{
    const Funnel f = FunnelOf(*m_desc);
    const float h = r.param[0];
    // With a segment of 20, h = 50 rounds 2.5 up to bend 3 and t = -10, while h = 95 rounds to 5,
    // is clamped to 4 and t = 15. A result that is not finite becomes 0, since casting it to int
    // would be undefined.
    const float rounded = std::round(h / f.segment);
    const int k = int(std::clamp(std::isfinite(rounded) ? rounded : 0.0f, 0.0f, 4.0f));
    const float t = h - float(k) * f.segment;
    const D3DXVECTOR3 bend = k < int(points.size()) ? points[std::size_t(k)] : D3DXVECTOR3();
    r.position = r.start + m_desc->direction * h + r.direction * (h * f.slope + r.param[1]) + bend * (f.slope * t);
}

bool kxParticleInstanceDX::MoveTornado(kxParticleRecord& r, float dt)
{
    const float step = dt * 0.001f;
    r.param[0] += m_desc->speed * step;
    r.direction = RotateAboutAxis(r.direction, m_desc->direction, m_desc->speedAngular * step);
    PlaceTornado(r);
    return r.param[0] > m_desc->height;
}
