#include "foundation/RandomNumbers.h"

#include <cmath>

#include "platform/runtime/Random.h"

float RandomFloat(float a, float b)
{
    const float r = static_cast<float>(qvx_rand()) / 32768.0f;
    return a + (b - a) * r;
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
