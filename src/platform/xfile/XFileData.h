#pragma once
// The in-memory form of an X file: a tree of data objects, each with its
// template name, its own name, the flat list of its member values (numbers and
// strings, in file order) and its child objects or references to named objects.
// Text and binary files produce the same tree, so everything above reads only this.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace xfile {

struct XValue {
    bool isString = false;
    double number = 0.0; // every DWORD and float of a file is exact in a double
    std::string text;
};

struct XFileData;

// One entry of an object's children: an embedded object or a reference by name
// ("{ Name }"), resolved after the whole file is read.
struct XFileChild {
    std::unique_ptr<XFileData> object;
    std::string reference;
    const XFileData* target = nullptr;

    bool IsReference() const { return !object; }
    // The object this entry stands for, or null for an unresolved reference.
    const XFileData* Get() const { return object ? object.get() : target; }
};

struct XFileData {
    std::string templateName;
    std::string name;
    std::vector<XValue> values;
    std::vector<XFileChild> children;
};

enum class XFileFormat { Text, Binary, TextCompressed, BinaryCompressed };

struct XFileDocument {
    XFileFormat format = XFileFormat::Text;
    int floatBits = 32;
    std::vector<std::unique_ptr<XFileData>> objects; // top-level data objects, in file order
};

} // namespace xfile
