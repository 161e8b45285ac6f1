#pragma once
// Random values from the runtime generator (qvx_rand, 0 to 32767).
#include <cstdint>

// a + (b - a) * (r / 32768) in single precision: in [a, b).
float RandomFloat(float a, float b);
// The same value rounded to the nearest integer (ties to even): b can come out.
std::int32_t RandomInt(std::int32_t a, std::int32_t b);
// Every integer 0 to n - 1 equally likely, for any n up to 2^30 (two draws
// make 30 bits; draws past the last whole multiple of n are drawn again, so
// no value is favoured). 0 when n is 0.
std::uint32_t RandomBelow(std::uint32_t n);
