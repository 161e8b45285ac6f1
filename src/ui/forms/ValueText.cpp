/*
 * Turns a slider's number or a list's item into display text through a format that is parsed by
 * hand before the formatter sees it. A rejected format is itself the result, and both paths end in
 * the same length limit.
 */
#include "ui/forms/ValueText.h"

#include "platform/runtime/WideFormat.h"

#include <string_view>

namespace {

constexpr std::size_t kValueTextCapacity = 512;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Whether the format holds at most one conversion, each one of the accepted
// letters, and no "*" widths (which would take an argument of their own).
bool IsSafeFormat(std::u16string_view format, std::u16string_view accepted)
{
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%')
            continue;
        // A lone "%" at the end is refused, while "%%" takes no argument and so does not count as
        // a conversion.
        if (++i >= format.size())
            return false;
        if (format[i] == u'%')
            continue;
        while (i < format.size() && std::u16string_view(u"-+ 0#").find(format[i]) != std::u16string_view::npos)
            ++i;
        for (int n = 0; i < format.size() && IsDigit(format[i]); ++i)
            if (++n > 2)
                return false;
        if (i < format.size() && format[i] == u'.') {
            ++i;
            for (int n = 0; i < format.size() && IsDigit(format[i]); ++i)
                if (++n > 2)
                    return false;
        }
        while (i < format.size() && (format[i] == u'l' || format[i] == u'h' || format[i] == u'L'))
            ++i;
        // The letter must be in the accepted set and belong to the first conversion. With the
        // slider's letters "%5.2f" passes, "%123d" has already failed on its third width digit,
        // and "%d %d" fails here on its second conversion.
        if (i >= format.size() || accepted.find(format[i]) == std::u16string_view::npos || ++conversions > 1)
            return false;
    }
    return true;
}

WideString Bounded(WideString text)
{
    if (text.size() >= kValueTextCapacity)
        text.resize(kValueTextCapacity - 1);
    return text;
}

} // namespace

WideString FormatSliderText(const WideString& format, double value)
{
    if (!IsSafeFormat(format, u"difFeEgG"))
        return Bounded(format);
    return Bounded(qvx::WFormat(format, value));
}

WideString FormatListText(const WideString& mask, const WideString& item)
{
    // An empty mask shows the bare item. The conditional yields a temporary in both cases, and
    // binding it to the reference keeps it alive until the function returns.
    const WideString& format = mask.empty() ? WideString(u"%s") : mask;
    if (!IsSafeFormat(format, u"sS"))
        return Bounded(format);
    return Bounded(qvx::WFormat(format, item));
}
