#pragma once
// The library's one state: the output device, the loaded samples, the live
// channels, the global volumes and the sync thread. One mutex guards it; the
// mixer holds it while it mixes, so API calls never see half a mix.
#include "platform/audio/Channel.h"
#include "platform/audio/Decoders.h"
#include "platform/audio/SyncDispatcher.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace qvx::audio {

class UrlConnect;

struct SampleEntry {
    std::shared_ptr<const SampleData> data;
    DWORD max = 1;
    DWORD flags = 0;
    DWORD freq = 0;
    DWORD volume = 100;
    int pan = 0;
    std::vector<DWORD> channels; // its playback handles, oldest first
};

enum class DeviceKind { None, Silent, Sdl, Pull };

class Engine {
public:
    static Engine& Get();

    std::mutex mutex;

    // Guarded by mutex.
    DeviceKind device = DeviceKind::None;
    std::uint32_t rate = 44100;
    bool outputRunning = false;
    DWORD gvolSample = 100;
    DWORD gvolStream = 100;
    DWORD gvolMusic = 100;
    std::map<HSAMPLE, SampleEntry> samples;
    std::map<DWORD, std::shared_ptr<Channel>> channels;
    std::uint64_t startCounter = 0;

    // Read without the lock by connecting threads.
    std::atomic<DWORD> netTimeoutMs{5000};

    DWORD NewHandle() { return m_nextHandle.fetch_add(1); }
    std::uint64_t NextStartOrder() { return ++startCounter; }

    bool Init(DeviceKind kind, std::uint32_t freq);
    bool Free();
    // Mixes into out; the caller holds no lock.
    void Mix(float* out, std::size_t frames);
    bool WaitSyncsIdle(std::chrono::milliseconds timeout) { return m_syncs.WaitIdle(timeout); }
    bool PauseDevice(bool pause);

    // Connections in progress, so that Free can cut them short.
    void AddConnect(UrlConnect* connect);
    void RemoveConnect(UrlConnect* connect);

    Channel* FindChannel(DWORD handle); // caller holds mutex
    DWORD NewSyncHandle() { return m_nextHandle.fetch_add(1); }

private:
    Engine();
    bool SyncLive(const SyncDispatcher::Event& event);

    std::atomic<DWORD> m_nextHandle{0x10001};
    SyncDispatcher m_syncs;
    std::uint32_t m_sdlDevice = 0;
    std::vector<float> m_mixBuffer;
    std::mutex m_connectMutex;
    std::set<UrlConnect*> m_connects;
};

// The error code of the calling thread's last call.
void SetError(int code);
int LastError();

} // namespace qvx::audio
