#pragma once
// Named tracks and the objects riding them.
#include <string>

#include "platform/base/WinTypes.h"

class kxTrackTarget;
// Called for each object a track moves.
using kxTrackObjectCallback = void (*)(kxTrackTarget* target, void* user);

class kxTrackManager {
public:
    kxTrackManager();

    void SetFolderBase(const std::string& folder);
    void SetObjectCallback(kxTrackObjectCallback callback, void* user);
    void Update(DWORD ms);

private:
    std::string m_folder;
    kxTrackObjectCallback m_callback = nullptr;
    void* m_callbackUser = nullptr;
};
