// The deflate blocks of the compressed X-file forms, through zlib. Every block
// is a raw deflate stream primed with the previous block's output as its
// dictionary.
#include "platform/xfile/XFileParsers.h"
#include "platform/xfile/XFileReader.h"
#include "platform/runtime/BinaryIO.h"

#include <zlib.h>

#include <algorithm>

namespace xfile {
namespace {

// Equals deflate's largest window, so a whole previous block can serve as dictionary, and fits the
// 16-bit size fields.
constexpr std::size_t kBlockSize = 32768;

// Low byte first: 32768 is written as 00 80.
void Put16(std::vector<std::uint8_t>& out, std::size_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// One stream serves all blocks and is reset between them. The negative window bits select raw
// deflate, without zlib's header and checksum; Deflater has to use the same setting.
struct Inflater {
    z_stream z{};
    bool ok = false;
    Inflater() { ok = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (ok)
            inflateEnd(&z);
    }
};

struct Deflater {
    z_stream z{};
    bool ok = false;
    Deflater() { ok = deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater()
    {
        if (ok)
            deflateEnd(&z);
    }
};

} // namespace

// Reads a 32-bit total, then blocks made of a 16-bit unpacked size, a 16-bit packed size, the
// letters CK and the deflate data. The total is only an upper limit; a smaller result is accepted.
// After a failure, out may hold the blocks already unpacked.
bool InflateBlocks(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out, std::string& error)
{
    if (size < 4) {
        error = "compressed file without its size";
        return false;
    }
    const std::size_t total = qvx::LoadU32LE(data);
    if (total > kMaxDecompressedSize) {
        error = "compressed file too large";
        return false;
    }
    Inflater inflater;
    if (!inflater.ok) {
        error = "zlib failed to start";
        return false;
    }
    out.clear();
    std::size_t pos = 4;
    std::size_t dictStart = 0;
    while (pos < size) {
        if (size - pos < 6) {
            error = "truncated compressed block";
            return false;
        }
        const std::size_t rawSize = qvx::LoadU16LE(data + pos);
        const std::size_t packedSize = qvx::LoadU16LE(data + pos + 2);
        // The packed size counts the letters CK, hence at least 2, and may not reach past the
        // bytes that follow the two size fields.
        if (data[pos + 4] != 'C' || data[pos + 5] != 'K' || packedSize < 2 || packedSize > size - pos - 4) {
            error = "bad compressed block";
            return false;
        }
        if (out.size() + rawSize > total) {
            error = "compressed blocks exceed the stated size";
            return false;
        }
        z_stream& z = inflater.z;
        if (inflateReset(&z) != Z_OK) {
            error = "zlib reset failed";
            return false;
        }
        // The reset dropped the earlier history, so the previous block's output is handed over
        // again. This has to happen before the resize below, which changes out.size() and may move
        // the buffer. The first block has no dictionary.
        if (out.size() > dictStart &&
            inflateSetDictionary(&z, out.data() + dictStart, static_cast<uInt>(out.size() - dictStart)) != Z_OK) {
            error = "zlib dictionary failed";
            return false;
        }
        const std::size_t blockStart = out.size();
        out.resize(blockStart + rawSize);
        z.next_in = const_cast<Bytef*>(data + pos + 6);
        z.avail_in = static_cast<uInt>(packedSize - 2);
        z.next_out = out.data() + blockStart;
        z.avail_out = static_cast<uInt>(rawSize);
        const int rc = inflate(&z, Z_FINISH);
        // A full output buffer is what counts: Z_OK and Z_BUF_ERROR pass as long as exactly
        // rawSize bytes came out.
        if ((rc != Z_STREAM_END && rc != Z_OK && rc != Z_BUF_ERROR) || z.avail_out != 0) {
            error = "corrupt compressed block";
            return false;
        }
        dictStart = blockStart;
        // With a packed size of 102, the block has 100 deflate bytes and the position moves on by
        // 106.
        pos += 4 + packedSize;
    }
    return true;
}

// Appends to out without clearing it, in the layout InflateBlocks reads. For 40000 bytes it writes
// a total of 40016 and blocks of 32768 and 7232 bytes.
bool DeflateBlocks(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)
{
    Deflater deflater;
    if (!deflater.ok)
        return false;
    const std::size_t total = size + 16;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((total >> (8 * i)) & 0xFF));
    std::vector<std::uint8_t> packed;
    for (std::size_t start = 0; start < size; start += kBlockSize) {
        const std::size_t n = std::min(kBlockSize, size - start);
        z_stream& z = deflater.z;
        if (deflateReset(&z) != Z_OK)
            return false;
        // Every block before this one is full, so the previous kBlockSize input bytes are exactly
        // what InflateBlocks will use as its dictionary.
        if (start > 0 &&
            deflateSetDictionary(&z, data + start - kBlockSize, static_cast<uInt>(kBlockSize)) != Z_OK)
            return false;
        // deflateBound gives enough room for a single Z_FINISH call to complete the block, so
        // anything but Z_STREAM_END is a failure.
        packed.assign(deflateBound(&z, static_cast<uLong>(n)), 0);
        z.next_in = const_cast<Bytef*>(data + start);
        z.avail_in = static_cast<uInt>(n);
        z.next_out = packed.data();
        z.avail_out = static_cast<uInt>(packed.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END)
            return false;
        const std::size_t packedSize = packed.size() - z.avail_out;
        Put16(out, n);
        Put16(out, packedSize + 2);
        out.push_back('C');
        out.push_back('K');
        out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    }
    return true;
}

} // namespace xfile
