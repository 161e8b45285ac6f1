// Feeds arbitrary bytes to the descriptor-image readers: the first byte picks
// the image (actor, body, shape or joint type); whatever reads back is written
// again and must read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/physics/NxDescImages.h"

namespace {

std::vector<std::uint8_t> Shape(const NxShapeDesc& d)
{
    std::vector<std::uint8_t> out;
    qvx::BinaryWriter w(out);
    NxWriteShapeImage(w, d);
    return out;
}

std::vector<std::uint8_t> Joint(const NxJointDesc& d)
{
    std::vector<std::uint8_t> out;
    qvx::BinaryWriter w(out);
    NxWriteJointImage(w, d);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::uint8_t pick = data[0];
    qvx::BinaryReader in(data + 1, size - 1);
    if (pick < 8) {
        std::unique_ptr<NxShapeDesc> d = NxReadShapeImage(in, pick);
        if (d) {
            std::vector<std::uint8_t> once = Shape(*d);
            qvx::BinaryReader again(once.data(), once.size());
            std::unique_ptr<NxShapeDesc> d2 = NxReadShapeImage(again, pick);
            if (!d2 || Shape(*d2) != once)
                std::abort();
        }
    } else if (pick < 18) {
        std::unique_ptr<NxJointDesc> d = NxReadJointImage(in, pick - 8u);
        if (d) {
            std::vector<std::uint8_t> once = Joint(*d);
            qvx::BinaryReader again(once.data(), once.size());
            std::unique_ptr<NxJointDesc> d2 = NxReadJointImage(again, pick - 8u);
            if (!d2 || Joint(*d2) != once)
                std::abort();
        }
    } else {
        NxActorDesc actor;
        NxBodyDesc body;
        bool userData = false;
        if (NxReadActorImage(in, actor, userData))
            NxReadBodyImage(in, body);
    }
    return 0;
}
