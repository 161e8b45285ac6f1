#include "tracks/kxTrackManager.h"

kxTrackManager::kxTrackManager() = default;

void kxTrackManager::SetFolderBase(const std::string& folder)
{
    m_folder = folder;
}

void kxTrackManager::SetObjectCallback(kxTrackObjectCallback callback, void* user)
{
    m_callback = callback;
    m_callbackUser = user;
}

void kxTrackManager::Update(DWORD) {}
