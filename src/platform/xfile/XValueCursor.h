#pragma once
// Reads an object's flat member values in order, checking every type and count
// against what is left, so that no count in a file can make a reader run past
// its data or allocate more than the file could hold.
#include "platform/xfile/XFileData.h"

#include <cstdint>
#include <string>

namespace xfile {

class XValueCursor {
public:
    explicit XValueCursor(const XFileData& object) : m_values(object.values) {}

    bool Dword(std::uint32_t& out);
    bool Float(float& out);
    bool String(std::string& out);
    // True when `count` records of `valuesEach` values each can still follow.
    bool HasRoomFor(std::uint64_t count, std::uint64_t valuesEach) const;

    std::size_t Remaining() const { return m_values.size() - m_pos; }
    bool Ok() const { return m_ok; }

private:
    const std::vector<XValue>& m_values;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// Template names are matched without regard to case: exporters differ
// ("TextureFilename", "TextureFileName").
bool IsTemplate(const XFileData& object, const char* name);

} // namespace xfile
