/*
 * Lets callers use the result of a key lookup without a null check.
 */
#include "ui/text/kxLanguage.h"

const WideString& kxLanguage::GetTextOrEmpty(const std::string& key) const
{
    static const WideString empty;
    const WideString* text = FindText(key);
    return text ? *text : empty;
}
