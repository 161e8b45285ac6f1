/*
 * Writes a document as a header and a body, the body either as indented text or as binary tokens.
 * Both writers walk the tree recursively, values before children, and ask IntegerMembers which
 * numbers are integers, because the tree holds every number as a double. References go out by name
 * and their targets are not followed, so a reference to an enclosing object cannot cause a loop.
 */
#include "platform/xfile/XFileWriter.h"

#include "platform/xfile/XFileBinaryTokens.h"
#include "platform/xfile/XFileParsers.h"
#include "platform/xfile/XValueCursor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace xfile {
namespace {

// Which members of a standard template are integers; the rest are floats.
std::vector<bool> IntegerMembers(const XFileData& object)
{
    const std::vector<XValue>& v = object.values;
    std::vector<bool> isInt(v.size(), false);
    // Yields 0 past the end, so a short value list does not lead to a read outside it.
    auto at = [&](std::size_t i) { return i < v.size() ? static_cast<std::size_t>(v[i].number) : 0; };
    auto mark = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < v.size(); ++i)
            isInt[i] = true;
    };
    if (IsTemplate(object, "Mesh") || IsTemplate(object, "MeshNormals")) {
        mark(0, 1);
        // The count and its x, y, z triples come first, then only face counts and indices. With 4
        // vertices, values 1 to 12 are floats and the integers resume at 13.
        mark(1 + 3 * at(0), v.size());
    } else if (IsTemplate(object, "MeshTextureCoords")) {
        mark(0, 1);
    } else if (IsTemplate(object, "MeshMaterialList") || IsTemplate(object, "Header")) {
        mark(0, v.size());
    } else if (IsTemplate(object, "AnimationKey")) {
        mark(0, 2);
        // Each key has a time and a value count, then its floats. With 3 values per key the pairs
        // start at 2, 7, 12.
        for (std::size_t i = 2; i + 1 < v.size(); i += 2 + at(i + 1))
            mark(i, i + 2);
    } else if (IsTemplate(object, "MeshVertexColors")) {
        mark(0, 1);
        // The index heads each group of five, at 1, 6, 11; the four colour channels after it stay
        // floats.
        for (std::size_t i = 1; i < v.size(); i += 5)
            mark(i, i + 1);
    } else if (!IsTemplate(object, "FrameTransformMatrix") && !IsTemplate(object, "Material")) {
        // With no known layout the value itself decides: 2 is written as an integer, 2.5 or -1 as
        // a float. The two templates excluded above hold only floats, so a 1 in a matrix must not
        // be taken for an integer.
        for (std::size_t i = 0; i < v.size(); ++i)
            isInt[i] = !v[i].isString && v[i].number >= 0 && v[i].number <= 4294967295.0 &&
                       std::floor(v[i].number) == v[i].number;
    }
    return isInt;
}

void WriteText(const XFileData& object, int indent, std::string& out)
{
    const std::string pad(std::size_t(indent) * 2, ' ');
    out += pad + object.templateName;
    if (!object.name.empty())
        out += " " + object.name;
    out += " {\n" + pad + "  ";
    const std::vector<bool> isInt = IntegerMembers(object);
    char buffer[64];
    for (std::size_t i = 0; i < object.values.size(); ++i) {
        const XValue& value = object.values[i];
        if (value.isString)
            out += "\"" + value.text + "\"";
        else if (isInt[i])
            out += std::to_string(static_cast<unsigned long long>(value.number));
        else {
            // Nine significant digits are enough to restore any 32-bit float exactly.
            std::snprintf(buffer, sizeof buffer, "%.9g", value.number);
            out += buffer;
        }
        // Every value ends in a semicolon, which the text parser skips as a separator; each eighth
        // also ends the line.
        out += (i % 8 == 7) ? ";\n" + pad + "  " : ";";
    }
    out += "\n";
    for (const XFileChild& child : object.children) {
        if (child.object)
            WriteText(*child.object, indent + 1, out);
        else
            out += pad + "  { " + child.reference + " }\n";
    }
    out += pad + "}\n";
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Lowest byte first, whatever the byte order of the machine: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void PutName(std::vector<std::uint8_t>& out, const std::string& name)
{
    Put16(out, kTokName);
    Put32(out, static_cast<std::uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

// Produces the same order as WriteText: template name, optional name, brace, values, children,
// brace.
void WriteBinary(const XFileData& object, std::vector<std::uint8_t>& out)
{
    PutName(out, object.templateName);
    if (!object.name.empty())
        PutName(out, object.name);
    Put16(out, kTokOBrace);
    const std::vector<bool> isInt = IntegerMembers(object);
    std::size_t i = 0;
    while (i < object.values.size()) {
        const XValue& value = object.values[i];
        if (value.isString) {
            Put16(out, kTokString);
            Put32(out, static_cast<std::uint32_t>(value.text.size()));
            out.insert(out.end(), value.text.begin(), value.text.end());
            Put16(out, kTokSemicolon);
            ++i;
            continue;
        }
        // A run of members of one kind becomes one list.
        std::size_t end = i;
        // Starts at a number that matches itself, so the run holds at least one value and the
        // outer loop always advances. An integer followed by 12 floats gives a list of 1 and a
        // list of 12.
        while (end < object.values.size() && !object.values[end].isString && isInt[end] == isInt[i])
            ++end;
        Put16(out, isInt[i] ? kTokIntegerList : kTokFloatList);
        Put32(out, static_cast<std::uint32_t>(end - i));
        for (; i < end; ++i) {
            if (isInt[i]) {
                Put32(out, static_cast<std::uint32_t>(object.values[i].number));
            } else {
                // Narrowed to 32 bits to match the float size in the header; memcpy takes the bit
                // pattern without breaking the aliasing rules.
                const float f = static_cast<float>(object.values[i].number);
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                Put32(out, bits);
            }
        }
    }
    for (const XFileChild& child : object.children) {
        if (child.object) {
            WriteBinary(*child.object, out);
        } else {
            Put16(out, kTokOBrace);
            PutName(out, child.reference);
            Put16(out, kTokCBrace);
        }
    }
    Put16(out, kTokCBrace);
}

} // namespace

// The format argument decides the form, not the one stored in the document. Earlier contents of
// out are replaced.
bool WriteXFile(const XFileDocument& doc, XFileFormat format, std::vector<std::uint8_t>& out)
{
    const bool binary = format == XFileFormat::Binary || format == XFileFormat::BinaryCompressed;
    const bool compressed = format == XFileFormat::TextCompressed || format == XFileFormat::BinaryCompressed;
    std::vector<std::uint8_t> body;
    if (binary) {
        for (const auto& object : doc.objects)
            WriteBinary(*object, body);
    } else {
        std::string text;
        for (const auto& object : doc.objects)
            WriteText(*object, 0, text);
        body.assign(text.begin(), text.end());
    }
    // Each kind is four characters, blanks included, which keeps the header at the 16 bytes
    // ReadXFile expects.
    const char* kind = binary ? (compressed ? "bzip" : "bin ") : (compressed ? "tzip" : "txt ");
    const std::string header = std::string("xof 0303") + kind + "0032";
    out.assign(header.begin(), header.end());
    if (!compressed) {
        out.insert(out.end(), body.begin(), body.end());
        return true;
    }
    return DeflateBlocks(body.data(), body.size(), out);
}

} // namespace xfile
