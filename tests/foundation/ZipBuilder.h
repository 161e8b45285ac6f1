/*
 * Assembles the archive in memory in one pass over the entries. Each entry appends its local
 * record to the output and its directory record to a second string, which has to wait until all
 * the local records are in place. Offsets are simply the output's length at the moment a record
 * begins, so they must be taken before anything of that record is written.
 */
#pragma once
// Builds stored-entry archives in the ZIP layout for the archive tests: local
// headers with their data, then a central directory and its end record, as a
// real archiver writes them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ziptest {

// The method is only a label written into both headers. The data goes out unchanged whatever it
// says, so a non-zero method produces an entry that claims a compression it does not have.
struct Entry {
    Entry(std::string n, std::string d, std::string e = std::string(), std::uint16_t m = 0)
        : name(std::move(n)), data(std::move(d)), extra(std::move(e)), method(m)
    {
    }
    std::string name;
    std::string data;
    std::string extra;
    std::uint16_t method = 0;
};

// Low byte first, as ZIP requires: 0x0102 is written as 02 01. Bits above the lowest sixteen are
// dropped, so a name or extra field must stay below 65536 bytes for its length to be right.
inline void Put16(std::string& out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Low half first, which turns 0x04034B50 into the bytes 50 4B 03 04, the familiar PK signature.
inline void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline std::string Build(const std::vector<Entry>& entries)
{
    std::string out, central;
    for (const Entry& e : entries) {
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        Put32(out, 0x04034B50u);
        Put16(out, 10);       // version
        Put16(out, 0);        // flags
        Put16(out, e.method); // method
        Put16(out, 0);        // time
        Put16(out, 0);        // date
        Put32(out, 0x12345678u); // crc, not examined
        // Compressed and uncompressed size are the same because the data is stored as given.
        Put32(out, static_cast<std::uint32_t>(e.data.size()));
        Put32(out, static_cast<std::uint32_t>(e.data.size()));
        Put16(out, static_cast<std::uint32_t>(e.name.size()));
        // The extra field appears in the local header only; the directory record gives its length
        // as 0. A reader therefore has to take the data position from the local header: offset +
        // 30 + name length + extra length.
        Put16(out, static_cast<std::uint32_t>(e.extra.size()));
        out += e.name + e.extra + e.data;

        Put32(central, 0x02014B50u);
        Put16(central, 20);
        Put16(central, 10);
        Put16(central, 0);
        Put16(central, e.method);
        Put32(central, 0);
        Put32(central, 0x12345678u);
        Put32(central, static_cast<std::uint32_t>(e.data.size()));
        Put32(central, static_cast<std::uint32_t>(e.data.size()));
        Put16(central, static_cast<std::uint32_t>(e.name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0);
        Put32(central, offset);
        central += e.name;
    }
    // Taken before the directory is appended, since the end record must point at the directory's
    // first byte.
    const std::uint32_t centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    Put32(out, 0x06054B50u);
    Put16(out, 0);
    Put16(out, 0);
    // The entry count is written twice, once for this disk and once for the whole archive, which
    // are equal in a single-part archive.
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

} // namespace ziptest
