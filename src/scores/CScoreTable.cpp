#include "scores/CScoreTable.h"

CScoreTable::CScoreTable() = default;

HRESULT CScoreTable::LoadFile(const char*)
{
    return E_NOTIMPL;
}
