#pragma once
// Random values from the runtime generator (qvx_rand, 0 to 32767).
#include <cstdint>

// a + (b - a) * (r / 32768) in single precision: in [a, b).
float RandomFloat(float a, float b);
// The same value rounded to the nearest integer (ties to even): b can come out.
std::int32_t RandomInt(std::int32_t a, std::int32_t b);
