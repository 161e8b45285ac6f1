#include "sound/CSoundManager.h"

#include "foundation/RandomNumbers.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Random.h"

SoundHooks g_soundHooks;

namespace {

DWORD FrameTime() { return g_soundHooks.frameTime ? g_soundHooks.frameTime() : timeGetTime(); }

} // namespace

CSoundManager::CSoundManager() = default;

CSoundManager::~CSoundManager() { Shutdown(); }

HRESULT CSoundManager::Init(HWND window)
{
    if (HIWORD(BASS_GetVersion()) != BASSVERSION)
        return E_FAIL;
    {
        Lock lock(m_mutex);
        shuttingDown = false;
        initialised = true;
    }
    if (BASS_Init(1, 44100, 0, window, nullptr)) {
        BASS_Start();
        return S_OK;
    }
    BASS_Init(0, 44100, 0, window, nullptr);
    return E_FAIL;
}

void CSoundManager::Resume() { BASS_Start(); }

void CSoundManager::Shutdown()
{
    std::thread radio;
    bool wasUp = false;
    {
        Lock lock(m_mutex);
        wasUp = initialised;
        initialised = false;
        shuttingDown = true;
        radio = std::move(radioThread);
    }
    // Freeing the library cuts a radio connect short and joins the sync
    // thread; neither may wait on our lock meanwhile, so it is not held.
    if (wasUp) {
        BASS_Stop();
        BASS_Free();
    }
    if (radio.joinable())
        radio.join();
    Lock lock(m_mutex);
    currentChannel = 0;
    stream = 0;
    radioRunning = false;
    radioWanted = false;
    // The library freed every sample, module and stream.
    samples.clear();
    modules.clear();
    sounds.clear();
    musics.clear();
}

HCHANNEL CSoundManager::PlaySound(const char* name, int pan, bool loop)
{
    if (!name || !*name)
        return 0;
    Lock lock(m_mutex);
    const auto it = sounds.find(name);
    if (it == sounds.end() || it->second.empty())
        return 0;
    std::vector<CSoundSample>& variants = it->second;
    CSoundSample& variant = variants[std::size_t(qvx_rand()) % variants.size()];
    if (variant.delay != 0) {
        const DWORD now = FrameTime();
        if (now < variant.nextTime)
            return 0;
        variant.nextTime = now + variant.delay;
    }
    const HCHANNEL channel = BASS_SampleGetChannel(variant.sample, FALSE);
    int freq = -1;
    if (variant.freqBase != 0) {
        // A range that rounded to nothing is no variation (never a division by zero).
        freq = variant.freqBase +
               (variant.freqRange > 0 ? static_cast<int>(RandomBelow(static_cast<std::uint32_t>(variant.freqRange))) : 0);
    }
    BASS_ChannelSetAttributes(channel, freq, variant.volume, pan);
    if (loop)
        BASS_ChannelSetFlags(channel, BASS_SAMPLE_LOOP);
    BASS_ChannelPlay(channel, FALSE);
    return channel;
}

DWORD CSoundManager::PlayMusic(const char* name)
{
    if (!name)
        return 0;
    Lock lock(m_mutex);
    return PlayMusicLocked(name, lock);
}

void CSoundManager::StopCurrentLocked()
{
    if (currentChannel)
        BASS_ChannelStop(currentChannel);
    if (stream) {
        BASS_StreamFree(stream);
        if (currentChannel == stream)
            currentChannel = 0;
        stream = 0;
    }
}

DWORD CSoundManager::PlayMusicLocked(const std::string& name, Lock& lock)
{
    if (shuttingDown)
        return 0;
    const auto it = musics.find(name);
    if (it == musics.end() || it->second.empty()) {
        // The music playing goes on, and its channel stays known, so that it
        // can still be faded or stopped.
        return 0;
    }
    currentMusic = name;
    ++radioGeneration;
    radioWanted = false;
    StopCurrentLocked();
    const std::vector<CMusicTrack>& playlist = it->second;
    const CMusicTrack& track = playlist[trackCounter % playlist.size()];
    switch (track.kind) {
    case kMusicTrackModule:
        BASS_ChannelSetPosition(track.module, track.position);
        // A fade-out to silence leaves the module at volume 0: start it audible.
        BASS_ChannelSetAttributes(track.module, -1, 100, -101);
        BASS_ChannelPlay(track.module, FALSE);
        currentChannel = track.module;
        break;
    case kMusicTrackStream: {
        HSTREAM opened = OpenPackStream(track.file);
        std::string path;
        if (!opened && qvx::JoinUnderRoot(musicsFolder, track.file, path))
            opened = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
        stream = opened;
        currentChannel = opened;
        if (opened) {
            BASS_ChannelSetSync(opened, BASS_SYNC_END | BASS_SYNC_ONETIME, 0, &CSoundManager::OnMusicTrackEnd, this);
            BASS_ChannelPlay(opened, FALSE);
        }
        break;
    }
    case kMusicTrackRadio:
        currentChannel = 0;
        StartRadioLocked(track.file);
        break;
    default:
        currentChannel = 0;
        break;
    }
    (void)lock;
    return currentChannel;
}

void CSoundManager::StopMusic()
{
    Lock lock(m_mutex);
    // A radio still connecting must not start after the stop.
    ++radioGeneration;
    radioWanted = false;
    StopCurrentLocked();
}

void CSoundManager::OnMusicTrackEnd(HSYNC, DWORD channel, DWORD, void* user)
{
    auto* self = static_cast<CSoundManager*>(user);
    Lock lock(self->m_mutex);
    // Only the end of the stream that is still the current music advances
    // the playlist; a late end of a stream already replaced does nothing.
    if (self->shuttingDown || channel == 0 || channel != self->stream)
        return;
    self->trackCounter += 1;
    const std::string music = self->currentMusic;
    self->PlayMusicLocked(music, lock);
}

void CSoundManager::StartRadioLocked(const std::string& url)
{
    radioUrl = url;
    radioWanted = true;
    if (radioRunning)
        return; // the running connect picks the newest request up when it ends
    if (radioThread.joinable())
        radioThread.join(); // it has finished: it cleared radioRunning last
    radioRunning = true;
    radioThread = std::thread([this] { RadioThreadProc(); });
}

void CSoundManager::RadioThreadProc()
{
    for (;;) {
        std::string url;
        std::uint32_t generation = 0;
        {
            Lock lock(m_mutex);
            if (shuttingDown || !radioWanted) {
                radioRunning = false;
                return;
            }
            url = radioUrl;
            generation = radioGeneration;
        }
        // Connecting blocks (bounded by the library's net timeout): never under the lock.
        const HSTREAM radio = BASS_StreamCreateURL(url.c_str(), 0, 0, nullptr, nullptr);
        Lock lock(m_mutex);
        if (shuttingDown || generation != radioGeneration) {
            // The player moved on while this connected: the newer music stays.
            if (radio)
                BASS_StreamFree(radio);
            if (shuttingDown) {
                radioRunning = false;
                return;
            }
            continue;
        }
        StopCurrentLocked();
        if (radio)
            BASS_ChannelPlay(radio, FALSE);
        stream = radio;
        currentChannel = radio;
        radioWanted = false;
        radioRunning = false;
        return;
    }
}

DWORD CSoundManager::GetCurrentChannel() const
{
    Lock lock(m_mutex);
    return currentChannel;
}

std::string CSoundManager::GetCurrentMusic() const
{
    Lock lock(m_mutex);
    return currentMusic;
}

std::uint32_t CSoundManager::GetTrackCounter() const
{
    Lock lock(m_mutex);
    return trackCounter;
}

bool CSoundManager::IsRadioConnecting() const
{
    Lock lock(m_mutex);
    return radioRunning;
}
