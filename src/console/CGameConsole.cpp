#include "console/CGameConsole.h"

kxConsole::kxConsole() = default;
kxConsole::~kxConsole() = default;

HRESULT kxConsole::SetDevice(IDirect3DDevice8* device)
{
    m_device = device;
    return S_OK;
}

HRESULT kxConsole::Release()
{
    m_device = nullptr;
    return S_OK;
}

CGameConsole::CGameConsole() = default;
