#include "ui/text/CTextTable.h"

CTextTable::CTextTable() = default;

HRESULT CTextTable::Load(const char*, kxCharset*)
{
    return E_NOTIMPL;
}

const char* CTextTable::LookupText(const char*) const
{
    return nullptr;
}

const char16_t* CTextTable::LookupTextW(const char*) const
{
    return nullptr;
}
