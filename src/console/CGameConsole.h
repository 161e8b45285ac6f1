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
};

class CGameConsole : public kxConsole {
public:
    CGameConsole();
};
