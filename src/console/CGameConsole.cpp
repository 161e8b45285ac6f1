#include "console/CGameConsole.h"

kxConsole::kxConsole() = default;
kxConsole::~kxConsole() = default;

HRESULT kxConsole::SetDevice(IDirect3DDevice8*)
{
    return S_OK;
}

HRESULT kxConsole::Release()
{
    return S_OK;
}

CGameConsole::CGameConsole() = default;
