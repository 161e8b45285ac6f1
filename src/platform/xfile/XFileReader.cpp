/*
 * Checks the 16-byte header, unpacks the body if it is compressed and hands it to the text or
 * binary parser. Once the whole tree stands, one pass collects the object names and a second
 * points each reference at its object, which lets a reference name an object that comes later in
 * the file.
 */
#include "platform/xfile/XFileReader.h"

#include "platform/xfile/XFileParsers.h"

#include <cstring>
#include <unordered_map>

namespace xfile {
namespace {

constexpr std::size_t kHeaderSize = 16;

// Walks parents before their children; emplace keeps the first object when a name occurs twice.
// Unnamed objects are left out, so an empty reference finds nothing.
void IndexNames(const XFileData& object, std::unordered_map<std::string, const XFileData*>& names)
{
    if (!object.name.empty())
        names.emplace(object.name, &object);
    for (const XFileChild& child : object.children)
        if (child.object)
            IndexNames(*child.object, names);
}

// Descends into embedded children only: a reference may name an enclosing object, and following it
// would never end.
void Resolve(XFileData& object, const std::unordered_map<std::string, const XFileData*>& names)
{
    for (XFileChild& child : object.children) {
        if (child.object) {
            Resolve(*child.object, names);
        } else {
            const auto it = names.find(child.reference);
            child.target = it == names.end() ? nullptr : it->second;
        }
    }
}

bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool ReadXFile(const void* data, std::size_t size, XFileDocument& out, std::string* error)
{
    out = XFileDocument{};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes || size < kHeaderSize || std::memcmp(bytes, "xof ", 4) != 0)
        return Fail(error, "not an X file");
    const std::string format(reinterpret_cast<const char*>(bytes + 8), 4);
    const std::string floats(reinterpret_cast<const char*>(bytes + 12), 4);
    if (floats == "0032")
        out.floatBits = 32;
    else if (floats == "0064")
        out.floatBits = 64;
    else
        return Fail(error, "unknown float size");

    bool binary = false;
    bool compressed = false;
    if (format == "txt ") {
        out.format = XFileFormat::Text;
    } else if (format == "bin ") {
        out.format = XFileFormat::Binary;
        binary = true;
    } else if (format == "tzip") {
        out.format = XFileFormat::TextCompressed;
        compressed = true;
    } else if (format == "bzip") {
        out.format = XFileFormat::BinaryCompressed;
        binary = compressed = true;
    } else {
        return Fail(error, "unknown X-file format");
    }

    const std::uint8_t* body = bytes + kHeaderSize;
    std::size_t bodySize = size - kHeaderSize;
    // Has to outlive the parser call, since body points into it for a compressed file.
    std::vector<std::uint8_t> inflated;
    std::string why;
    if (compressed) {
        if (!InflateBlocks(body, bodySize, inflated, why))
            return Fail(error, why);
        body = inflated.data();
        bodySize = inflated.size();
    }
    const bool ok = binary ? ParseBinaryBody(body, bodySize, out.floatBits, out, why)
                           : ParseTextBody(reinterpret_cast<const char*>(body), bodySize, out, why);
    if (!ok) {
        // A parser may fail after appending some objects; the caller gets none of them.
        out.objects.clear();
        return Fail(error, why);
    }
    // The objects are held by unique_ptr, so the addresses stored as targets stay valid when the
    // document is moved.
    std::unordered_map<std::string, const XFileData*> names;
    for (const auto& object : out.objects)
        IndexNames(*object, names);
    for (auto& object : out.objects)
        Resolve(*object, names);
    return true;
}

} // namespace xfile
