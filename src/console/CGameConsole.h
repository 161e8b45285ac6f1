#pragma once
// The overlay console with the game's tree of developer commands.
#include "platform/base/WinTypes.h"

class IDirect3DDevice8;

class kxConsole {
public:
    kxConsole();
    virtual ~kxConsole();
    HRESULT SetDevice(IDirect3DDevice8* device);
    HRESULT Release();
    IDirect3DDevice8* GetDevice() const { return m_device; }

private:
    IDirect3DDevice8* m_device = nullptr;
};

class CGameConsole : public kxConsole {
public:
    CGameConsole();
};
