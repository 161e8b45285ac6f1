// Firework: heads shoot out of the emitter into the upper half-space, slow
// down and sag under gravity near the end of their flight, burst and burn
// out; ten tail records per head follow it, fading towards colour2.
#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

using namespace pmath;

namespace {

// Records lie in groups of eleven, each head followed by its tails: group 2 has its head at 22 and
// tails at 23 to 32.
constexpr int kTailsPerHead = 10;
constexpr std::int32_t kStateTail = -1;

// Head record use: param[0] = distance still to fly, param[1] = gravity
// factor, param[2] = speed factor after the burst, param[3] = base size.
float Fraction(float life, float timer) { return life > 0.0f ? (life - timer) / life : 1.0f; }

// The fraction rises from 0 to 1 as the timer runs down. With a fade time of 1000 and 250 left it
// is 0.75, so a quarter of base remains. Pass the unshrunk base, not the current size, or the
// shrinking compounds.
void AgeHead(kxParticleRecord& r, const kxParticleDesc& d, float base)
{
    const float f = Fraction(d.fadeTime, r.timer);
    r.colour = WithAlpha(LerpColour(d.colour1, d.colour2, f), AlphaOfFraction(1.0f - f));
    r.size = base * (1.0f - f);
}

// Tails fade over half the head's time. The blend starts from the tail's present colour, so
// repeated calls carry it ever closer to colour2.
void AgeTail(kxParticleRecord& r, const kxParticleDesc& d, float headSize)
{
    const float f = Fraction(d.fadeTime * 0.5f, r.timer);
    r.colour = WithAlpha(LerpColour(r.colour, d.colour2, f), AlphaOfFraction(1.0f - f));
    r.size = headSize * (1.0f - f);
}

} // namespace

int kxParticleInstanceDX::UpdateFirework(float dt)
{
    const kxParticleDesc& d = *m_desc;
    const float half = d.fadeTime * 0.5f;
    GetEmitterPosition(true);

    if (LiveCount() == 0) {
        AllIntoCurrent();
        const std::size_t groups = m_records.size() / (kTailsPerHead + 1);
        for (std::size_t g = 0; g < groups; ++g) {
            kxParticleRecord& head = m_records[g * (kTailsPerHead + 1)];
            D3DXVECTOR3 u;
            // A zero vector has no direction, so it is drawn again.
            do {
                u = D3DXVECTOR3(Random(-1.0f, 1.0f), Random(0.0f, 1.0f), Random(-1.0f, 1.0f));
            } while (IsZeroVector(u));
            head.direction = SafeNormalize(u);
            head.position = emitter;
            // Flights vary between 90 and 100 percent of the radius, so the heads do not all burst
            // together.
            head.param[0] = d.radius - Random(0.0f, 0.1f * d.radius);
            head.timer = Random(0.0f, d.fadeTime);
            AgeHead(head, d, d.size);
            head.param[3] = head.size;
            head.state = kxStateFadingIn;
            for (int t = 1; t <= kTailsPerHead; ++t) {
                kxParticleRecord& tail = m_records[g * (kTailsPerHead + 1) + std::size_t(t)];
                tail = head;
                // Points into m_records, so the records must not move while tails are live. It is
                // set after the copy, which would overwrite it.
                tail.parent = &head;
                tail.timer = Random(0.0f, half);
                AgeTail(tail, d, d.size);
                tail.state = kStateTail;
            }
        }
        return 3 * LiveCount();
    }

    // The speed is per second and dt in milliseconds: speed 50 over 20 ms gives a step of 1.
    const float step0 = d.speed * dt * 0.001f;
    const float range = d.radius;
    return UpdateEach([&](kxParticleRecord& r) {
        if (r.state == kxStateFadingIn) { // head in flight
            float sag = 0.0f, step = step0;
            // Slowing starts in the last 40 percent. At range 100 with 40 left, sag is about 0.6
            // and the step half of step0; at the end the step is still a tenth, so the head does
            // arrive.
            if (r.param[0] <= 0.4f * range) {
                sag = (range - r.param[0]) / (range + 0.1f);
                step = (1.1f - sag) * step0;
            }
            r.position += r.direction * step + d.direction * (sag * step0 * 0.5f);
            r.param[0] -= step;
            if (r.param[0] < 0.0f) {
                r.state = kxStateAlive; // burst
                r.timer = Random(0.0f, d.fadeTime);
                // Keeps the slowed speed and sag of the last flight step, so the burning head
                // drifts on in the same manner.
                r.param[2] = step0 > 0.0f ? step / step0 : 1.0f;
                r.param[1] = sag;
                r.param[3] *= 1.1f;
            }
        } else if (r.state == kxStateAlive) { // head burning out
            r.timer -= dt;
            if (r.timer < 0.0f) {
                r.state = kxStateDead;
            } else {
                AgeHead(r, d, r.param[3]);
                r.position += d.direction * (r.param[1] * step0 * 0.5f) + r.direction * (r.param[2] * step0 * 0.1f);
            }
        } else if (r.state == kStateTail) {
            const kxParticleRecord& head = *r.parent;
            r.timer -= dt;
            // A tail hangs where it was dropped until its timer runs out, then jumps back to its
            // head, or dies if the head is dead. That is what draws the trail.
            if (r.timer >= 0.0f) {
                AgeTail(r, d, head.size);
            } else if (head.state == kxStateDead) {
                r.state = kxStateDead;
            } else {
                r.colour = head.colour;
                r.position = head.position;
                r.timer = Random(0.0f, head.timer);
                AgeTail(r, d, head.size);
            }
        }
    });
}
