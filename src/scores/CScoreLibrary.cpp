#include "scores/CScoreLibrary.h"

#include <cstring>
#include <string>

namespace {
std::string g_version = "version 1.01";
}

namespace CScoreLibrary {

bool Init(int)
{
    return true;
}

void SetVersion(const char* text)
{
    g_version = text ? text : "";
}

const char* GetVersion()
{
    return g_version.c_str();
}

HRESULT SetKey(const char* key)
{
    if (!key || std::strlen(key) != 16)
        return E_FAIL;
    return S_OK;
}

int UseCheats()
{
    return 0; // off until the library reads its settings file
}

} // namespace CScoreLibrary
