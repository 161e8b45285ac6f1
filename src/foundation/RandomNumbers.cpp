#include "foundation/RandomNumbers.h"

#include <cmath>

#include "platform/runtime/Random.h"

float RandomFloat(float a, float b)
{
    const float r = static_cast<float>(qvx_rand()) / 32768.0f;
    return a + (b - a) * r;
}

std::uint32_t RandomBelow(std::uint32_t n)
{
    constexpr std::uint32_t kSpan = 1u << 30; // two 15-bit draws
    if (n == 0)
        return 0;
    if (n > kSpan)
        n = kSpan;
    const std::uint32_t limit = kSpan - kSpan % n;
    for (;;) {
        const std::uint32_t r =
            (static_cast<std::uint32_t>(qvx_rand()) << 15) | static_cast<std::uint32_t>(qvx_rand());
        if (r < limit)
            return r % n;
    }
}

std::int32_t RandomInt(std::int32_t a, std::int32_t b)
{
    const float fa = static_cast<float>(a);
    const float value = fa + (static_cast<float>(b) - fa) * (static_cast<float>(qvx_rand()) / 32768.0f);
    // nearbyint rounds ties to even under the default rounding mode. Bounds
    // near the int32 limits round to 2^31 in single precision: saturate.
    const float rounded = std::nearbyint(value);
    if (rounded >= 2147483648.0f)
        return INT32_MAX;
    if (rounded < -2147483648.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(rounded);
}
