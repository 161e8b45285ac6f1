/*
 * Copies the bytes of a sound into a vector, from a memory block or from a file. ReadLoadBytes
 * takes the caller's pointer and hands it to ReadFileRange as a path unless it names memory. Both
 * refuse more than kMaxLoadBytes and answer a refusal with nullopt.
 */
#include "platform/audio/ByteRange.h"

#include "platform/runtime/FileSystem.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace qvx::audio {
namespace {

// Nothing the game plays comes near this; a forged length never turns into
// a huge allocation.
constexpr std::uint64_t kMaxLoadBytes = 256ull << 20;

} // namespace

std::optional<std::vector<std::uint8_t>> ReadFileRange(const std::string& path, std::uint64_t offset,
                                                       std::uint64_t length)
{
    // Through the game's file layer: data names any letter case.
    qvx::FilePtr file = qvx::OpenFilePtr(path, "rb");
    if (!file)
        return std::nullopt;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return std::nullopt;
    const long end = std::ftell(file.get());
    if (end < 0)
        return std::nullopt;
    const auto size = static_cast<std::uint64_t>(end);
    if (offset > size)
        return std::nullopt;
    if (length == 0)
        length = size - offset;
    // The offset check above keeps size - offset from wrapping. Written as offset + length > size,
    // a huge length could overflow and pass. With size 100 and offset 90, a length of 20 fails
    // because only 10 bytes are left.
    if (length > size - offset || length > kMaxLoadBytes)
        return std::nullopt;
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max()) ||
        std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (length != 0 && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> ReadLoadBytes(bool mem, const void* file, std::uint64_t offset,
                                                       std::uint64_t length)
{
    if (!file)
        return std::nullopt;
    if (!mem)
        return ReadFileRange(static_cast<const char*>(file), offset, length);
    // A bare pointer has no end to read up to, so length 0 is refused here.
    if (length == 0 || length > kMaxLoadBytes)
        return std::nullopt;
    const auto* begin = static_cast<const std::uint8_t*>(file) + offset;
    return std::vector<std::uint8_t>(begin, begin + length);
}

} // namespace qvx::audio
