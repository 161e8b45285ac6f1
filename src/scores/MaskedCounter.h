#pragma once
// A 32-bit counter that never stands in memory as its plain value: it is kept
// XORed with a mask drawn from the calling thread's random generator, and
// every change draws a new mask. Readers see only the plain value.
#include <cstdint>

class MaskedCounter {
public:
    void Set(std::int32_t value);
    std::int32_t Get() const;
    // Adds n (may be negative), wrapping as 32-bit arithmetic does.
    void Add(std::int32_t n);

    // What stands in memory, for tests.
    std::uint32_t StoredWord() const { return m_masked; }
    std::uint32_t Mask() const { return m_mask; }

private:
    std::uint32_t m_masked = 0;
    std::uint32_t m_mask = 0;
};
