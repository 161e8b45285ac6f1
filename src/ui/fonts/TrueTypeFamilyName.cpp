/*
 * Finds a TrueType font's family name by walking from the offset table to the "name" table and
 * through its records. One parser, ReadFamily, does the work and sees the font only through a
 * ByteSource, so bytes in memory and a file on disk follow the same path. Each source checks the
 * range of a read before it copies, which lets the parser follow offsets from the font without
 * knowing its size.
 */
#include "ui/fonts/TrueTypeFamilyName.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/runtime/FileSystem.h"
#include "platform/runtime/WideText.h"

namespace {

// Layout of the sfnt file (all fields big-endian):
//   offset table, 12 bytes: version (16.16), numTables, searchRange, entrySelector, rangeShift
//   table records, 16 bytes each: tag, checksum, offset, length
//   "name" table: format, count, stringOffset, then 12-byte name records:
//     platform, encoding, language, nameId, length, offset (from stringOffset)
constexpr std::size_t kOffsetTableBytes = 12;
constexpr std::size_t kTableRecordBytes = 16;
constexpr std::size_t kNameHeaderBytes = 6;
constexpr std::size_t kNameRecordBytes = 12;
constexpr std::uint16_t kFamilyNameId = 1;
constexpr std::uint16_t kPlatformUnicode = 0;
constexpr std::uint16_t kPlatformWindows = 3;

// Reads length bytes at offset; false when they are not all in the source.
using ByteSource = std::function<bool(std::uint64_t offset, std::size_t length, std::uint8_t* out)>;

std::uint16_t Be16(const std::uint8_t* p) { return std::uint16_t((p[0] << 8) | p[1]); }
std::uint32_t Be32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The tag is lowered before the comparison, so "NAME" matches as well as "name".
bool TagIsName(const std::uint8_t* tag)
{
    const char name[] = "name";
    for (int i = 0; i < 4; ++i)
        if (std::tolower(tag[i]) != name[i])
            return false;
    return true;
}

// Pairs of bytes become UTF-16 units; an odd last byte is dropped, so 5 bytes give 2 units.
std::string Utf16BeToUtf8(const std::vector<std::uint8_t>& bytes)
{
    WideString wide;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        wide.push_back(char16_t(Be16(&bytes[i])));
    return qvx::ToNarrow(wide);
}

bool ReadFamily(const ByteSource& read, std::string& out)
{
    out.clear();
    std::uint8_t header[kOffsetTableBytes];
    // Only version 1.0 passes, stored as 00 01 00 00. An OpenType file that starts with "OTTO" or
    // a collection that starts with "ttcf" is refused here.
    if (!read(0, sizeof header, header) || Be16(header) != 1 || Be16(header + 2) != 0)
        return false;
    const std::uint16_t tableCount = Be16(header + 4);
    std::uint64_t nameOffset = 0;
    bool found = false;
    for (std::uint16_t i = 0; i < tableCount && !found; ++i) {
        std::uint8_t record[kTableRecordBytes];
        if (!read(kOffsetTableBytes + std::uint64_t(i) * kTableRecordBytes, sizeof record, record))
            return false;
        if (TagIsName(record)) {
            nameOffset = Be32(record + 8);
            found = true;
        }
    }
    std::uint8_t nameHeader[kNameHeaderBytes];
    if (!found || !read(nameOffset, sizeof nameHeader, nameHeader))
        return false;
    const std::uint16_t count = Be16(nameHeader + 2);
    // The sum is 64 bits wide, so a table offset near the 32-bit limit cannot wrap round to a
    // small one.
    const std::uint64_t strings = nameOffset + Be16(nameHeader + 4);
    std::string wideName;
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint8_t record[kNameRecordBytes];
        // A record table that is cut short ends the search but keeps a UTF-16 name found before
        // the cut.
        if (!read(nameOffset + kNameHeaderBytes + std::uint64_t(i) * kNameRecordBytes, sizeof record, record))
            break;
        if (Be16(record + 6) != kFamilyNameId)
            continue;
        const std::uint16_t platform = Be16(record);
        std::vector<std::uint8_t> text(Be16(record + 8));
        // The empty test comes first because text[0] is read below. A record whose text lies
        // outside the font is skipped, and later ones still get their turn.
        if (text.empty() || !read(strings + Be16(record + 10), text.size(), text.data()))
            continue;
        // The first byte tells the two forms apart: "Arial" begins 41 72 as 8-bit text but 00 41
        // as big-endian UTF-16. 8-bit text wins at once, even after a UTF-16 record was kept.
        if (text[0] != 0) {
            // The 8-bit text up to its first zero byte.
            out.assign(text.begin(), std::find(text.begin(), text.end(), std::uint8_t(0)));
            return true;
        }
        if (wideName.empty() && (platform == kPlatformUnicode || platform == kPlatformWindows))
            wideName = Utf16BeToUtf8(text);
    }
    if (wideName.empty())
        return false;
    out = wideName;
    return true;
}

} // namespace

bool TrueTypeFamilyNameFromBytes(const std::uint8_t* data, std::size_t size, std::string& out)
{
    if (!data)
        return false;
    return ReadFamily(
        [data, size](std::uint64_t offset, std::size_t length, std::uint8_t* target) {
            // Testing the offset first keeps the subtraction from wrapping. With size 100, offset
            // 90 and length 20, only 10 bytes remain and the read is refused.
            if (offset > size || length > size - offset)
                return false;
            std::memcpy(target, data + offset, length);
            return true;
        },
        out);
}

bool TrueTypeFamilyName(const std::string& path, std::string& out)
{
    out.clear();
    qvx::FilePtr file = qvx::OpenFilePtr(path, "rb");
    if (!file)
        return false;
    const std::int64_t size = qvx::FileSize(path);
    if (size <= 0)
        return false;
    std::FILE* f = file.get();
    return ReadFamily(
        [f, size](std::uint64_t offset, std::size_t length, std::uint8_t* target) {
            if (offset > std::uint64_t(size) || length > std::uint64_t(size) - offset)
                return false;
            // Reads jump between the directory, the records and the strings, so each one seeks to
            // its own absolute offset.
            return fseeko(f, off_t(offset), SEEK_SET) == 0 && std::fread(target, 1, length, f) == length;
        },
        out);
}
