// Feeds arbitrary bytes to the bit-array and bit-grid file forms, and checks
// that what a bit array reads it writes back unchanged.
#include "foundation/kxBitArray.h"
#include "foundation/kxBitGrid.h"
#include "platform/runtime/BinaryIO.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Each form gets its own reader over the same bytes, so both start at the first byte whatever the
// other consumed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        qvx::BinaryReader in(data, size);
        kxBitArray bits;
        if (bits.Read(in) && bits.GetCount() > 0) {
            // Input may go on after the array, so only the bytes actually read are compared.
            const std::size_t used = static_cast<std::size_t>(in.Position());
            std::vector<std::uint8_t> out;
            qvx::BinaryWriter writer(out);
            if (!bits.Write(writer) || out.size() != used || std::memcmp(out.data(), data, used) != 0)
                __builtin_trap();
            // Runs from below zero to past the end, so indices outside the array are tried too.
            for (std::int32_t i = -8; i < bits.GetCount() + 16; i += 7)
                bits.SetBit(i, !bits.TestBit(i));
        }
    }
    {
        qvx::BinaryReader in(data, size);
        kxBitGrid grid;
        if (grid.Read(in)) {
            const std::int32_t w = grid.GetWidth(), h = grid.GetHeight();
            // Goes one cell beyond each edge. The limit of 64 keeps a run short when the input
            // describes a huge grid.
            for (std::int32_t y = -1; y <= h && y < 64; ++y)
                for (std::int32_t x = -1; x <= w && x < 64; ++x)
                    grid.SetBit(x, y, grid.TestBit(x + 1, y));
        }
    }
    return 0;
}
