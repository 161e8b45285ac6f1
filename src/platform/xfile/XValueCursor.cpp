/*
 * Takes an object's values in member order, each reader demanding its own type. The first wrong
 * type, bad number or end of data clears m_ok, and later reads then fail too, so a caller can read
 * several members and test once.
 */
#include "platform/xfile/XValueCursor.h"

#include <cmath>
#include <strings.h>

namespace xfile {

bool XValueCursor::Dword(std::uint32_t& out)
{
    if (!m_ok || m_pos >= m_values.size() || m_values[m_pos].isString)
        return m_ok = false;
    const double v = m_values[m_pos++].number;
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(v >= 0.0 && v <= 4294967295.0) || std::floor(v) != v)
        return m_ok = false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

bool XValueCursor::Float(float& out)
{
    if (!m_ok || m_pos >= m_values.size() || m_values[m_pos].isString)
        return m_ok = false;
    const double v = m_values[m_pos++].number;
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38)
        return m_ok = false;
    out = static_cast<float>(v);
    return true;
}

bool XValueCursor::String(std::string& out)
{
    if (!m_ok || m_pos >= m_values.size() || !m_values[m_pos].isString)
        return m_ok = false;
    out = m_values[m_pos++].text;
    return true;
}

bool XValueCursor::HasRoomFor(std::uint64_t count, std::uint64_t valuesEach) const
{
    if (valuesEach == 0)
        return true;
    // Dividing avoids an overflowing product: with 10 values left and 3 each, at most 3 records
    // fit.
    return count <= Remaining() / valuesEach;
}

bool IsTemplate(const XFileData& object, const char* name)
{
    return strcasecmp(object.templateName.c_str(), name) == 0;
}

} // namespace xfile
