/*
 * Keeps the tracks in a map of counted references and hands out raw pointers to them. A request by
 * name tries the map first, then the loader, and last the creation of an empty track. The object
 * callback and its user value are only stored here; each update passes them on to every track,
 * which does the moving itself.
 */
#include "tracks/kxTrackManager.h"

#include <vector>

#include "foundation/StringUtils.h"

kxTrackManager::kxTrackManager() { m_flags.Resize(FlagCount, false); }

kxTrackManager::~kxTrackManager() { Clear(); }

void kxTrackManager::SetFolderBase(const std::string& folder) { m_folder.SetBase(folder.c_str()); }

void kxTrackManager::SetObjectCallback(kxTrackObjectCallback callback, std::int32_t user)
{
    m_callback = callback;
    m_callbackUser = user;
}

kxTrack* kxTrackManager::FindTrack(const std::string& key) const
{
    const auto found = m_tracks.find(key);
    return found == m_tracks.end() ? nullptr : found->second.Get();
}

kxTrack* kxTrackManager::Store(const std::string& key, kxTrack* track)
{
    m_tracks[key].Reset(track);
    return track;
}

kxTrack* kxTrackManager::GetTrack(const char* name, bool create)
{
    if (!name || !*name)
        return nullptr;
    // "Track/Walk" and "track/walk" become one key, so both reach the same track.
    const std::string key = ToLowerCase(name);
    if (kxTrack* track = FindTrack(key))
        return track;
    if (kxTrack* track = LoadTrack(key.c_str()))
        return track;
    if (!create)
        return nullptr;
    kxTrack* track = new kxTrack();
    track->name = key;
    return Store(key, track);
}

void kxTrackManager::Update(DWORD ms)
{
    // No callback is called in this case either, not even for paused targets.
    if (!IsRunning() || ms == 0)
        return;
    // A callback may create tracks or clear the manager; the pass holds its
    // own references and walks what was there when it began.
    std::vector<kxRefPtr<kxTrack>> pass;
    pass.reserve(m_tracks.size());
    for (const auto& entry : m_tracks)
        pass.push_back(entry.second);
    for (const kxRefPtr<kxTrack>& track : pass)
        track->UpdateTargets(ms, m_callback, m_callbackUser);
}

void kxTrackManager::DetachObject(const void* object)
{
    for (const auto& entry : m_tracks)
        entry.second->DetachObject(object);
}

bool kxTrackManager::ReleaseTrack(const char* name)
{
    // A null name gives false before the key is built from it.
    return name && m_tracks.erase(ToLowerCase(name)) != 0;
}

void kxTrackManager::SetSimulating(bool on)
{
    for (const auto& entry : m_tracks)
        entry.second->SetFlag(kxTrack::Simulating, on);
}

void kxTrackManager::Clear() { m_tracks.clear(); }
