#include "scores/MaskedCounter.h"

#include "platform/runtime/Random.h"

namespace {

// The generator gives 15 bits a draw; three draws cover the word.
std::uint32_t DrawMask()
{
    const auto a = static_cast<std::uint32_t>(qvx_rand());
    const auto b = static_cast<std::uint32_t>(qvx_rand());
    const auto c = static_cast<std::uint32_t>(qvx_rand());
    return (a << 17) ^ (b << 2) ^ c;
}

} // namespace

void MaskedCounter::Set(std::int32_t value)
{
    std::uint32_t mask = DrawMask();
    // A new mask equal to the old one would leave the stored word unchanged.
    if (mask == m_mask)
        mask = ~mask;
    m_mask = mask;
    m_masked = static_cast<std::uint32_t>(value) ^ m_mask;
}

std::int32_t MaskedCounter::Get() const
{
    return static_cast<std::int32_t>(m_masked ^ m_mask);
}

void MaskedCounter::Add(std::int32_t n)
{
    Set(static_cast<std::int32_t>(static_cast<std::uint32_t>(Get()) + static_cast<std::uint32_t>(n)));
}
