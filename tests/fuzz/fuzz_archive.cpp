// Feeds arbitrary bytes to the stored-entry archive reader as an archive file:
// the entry walk, the lookup without regard to case and the entry read.
#include "foundation/CZIPFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// One in-memory file for the whole run, reached through its /proc path so the
// reader opens it as it opens any archive.
int ArchiveFd()
{
    static const int fd = memfd_create("fuzz_archive", 0);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = ArchiveFd();
    if (fd < 0 || ftruncate(fd, 0) != 0)
        return 0;
    if (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    CZIPFile zip;
    std::vector<std::string> names;
    zip.ForEachEntry(path.c_str(), [&](const char* name) {
        if (names.size() < 64)
            names.push_back(name);
    });
    names.push_back("a.txt");
    for (std::string& name : names) {
        for (char& c : name)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        std::vector<std::uint8_t> bytes;
        if (zip.ReadEntry(name.c_str(), bytes) == S_OK && bytes.size() != zip.entrySize)
            __builtin_trap();
    }
    zip.Close();
    return 0;
}
