#pragma once
// The local high-score table.
#include "platform/base/WinTypes.h"

class CScoreTable {
public:
    CScoreTable();
    HRESULT LoadFile(const char* path);
};
