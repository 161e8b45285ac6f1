#pragma once
// The runtime library's random generator: one state per thread, values 0 to
// 32767, the classic linear congruential step (state = state * 214013 +
// 2531011, value = (state >> 16) & 0x7FFF). A thread that never seeds starts
// from seed 1. Named apart from libc's rand/srand, whose range and shared
// state differ.
#include <cstdint>

constexpr int QVX_RAND_MAX = 32767;

// Seeds the calling thread's generator.
void qvx_srand(std::uint32_t seed);

// The next value, 0 to QVX_RAND_MAX, of the calling thread's generator.
int qvx_rand();
