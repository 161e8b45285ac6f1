// Feeds arbitrary bytes to the tracks block and the targets block after it,
// then rides whatever was read for a few steps. What a tracks block reads,
// written and read again, writes back unchanged.
#include "platform/runtime/BinaryIO.h"
#include "tracks/kxTrackManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Object ids stand for themselves; 0 is no object.
void* ObjectOf(std::int32_t id, void*) { return id ? reinterpret_cast<void*>(static_cast<std::intptr_t>(id)) : nullptr; }
std::int32_t IdOf(void* object, void*) { return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(object)); }
bool Accept(kxTrackTargetItem*, std::int32_t) { return true; }

std::vector<std::uint8_t> TracksBlock(const kxTrackManager& manager)
{
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter out(bytes);
    manager.WriteTracks(out);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kxTrackManager manager;
    qvx::BinaryReader in(data, size);
    if (!manager.ReadTracks(in))
        return 0;
    manager.ReadTargets(in, &ObjectOf, nullptr);

    const std::vector<std::uint8_t> first = TracksBlock(manager);
    kxTrackManager copy;
    qvx::BinaryReader again(first.data(), first.size());
    if (!copy.ReadTracks(again) || TracksBlock(copy) != first)
        __builtin_trap();
    std::vector<std::uint8_t> targets;
    qvx::BinaryWriter out(targets);
    manager.WriteTargets(out, &IdOf, nullptr);

    manager.SetObjectCallback(&Accept, 0);
    manager.SetSimulating(true);
    manager.SetRunning(true);
    for (DWORD ms : {17u, 34u, 5000u, 17u})
        manager.Update(ms);
    manager.DetachObject(reinterpret_cast<void*>(std::intptr_t(1)));
    manager.Update(17);
    return 0;
}
