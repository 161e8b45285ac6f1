/*
 * Runs the one audio engine: it opens and closes the device, mixes the playing channels and passes
 * their end syncs on. SDL's audio thread enters through SdlCallback into Mix, which holds mutex
 * while it walks channels and posts to m_syncs after letting go. The same mutex guards device,
 * rate and outputRunning, while m_connects has a lock of its own. Init publishes the state before
 * output starts, and Free stops the output before it clears the state.
 */
#include "platform/audio/Engine.h"

#include "platform/audio/UrlStream.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace qvx::audio {
namespace {

// Per thread, so a failure on one thread does not overwrite the code another is about to read.
thread_local int t_error = BASS_OK;

void SdlCallback(void*, Uint8* stream, int len)
{
    // A stereo float frame is 8 bytes: len 8192 asks for 1024 frames.
    Engine::Get().Mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / (2 * sizeof(float)));
}

} // namespace

void SetError(int code) { t_error = code; }
int LastError() { return t_error; }

Engine& Engine::Get()
{
    // Never destroyed: the audio thread and late callers may still reach it
    // while static objects are torn down at exit.
    static Engine* engine = new Engine();
    return *engine;
}

Engine::Engine() : m_syncs([this](const SyncDispatcher::Event& e) { return SyncLive(e); }) {}

bool Engine::SyncLive(const SyncDispatcher::Event& event)
{
    // std::mutex is not recursive, so this must not be reached by a thread that already holds it.
    std::lock_guard<std::mutex> lock(mutex);
    return channels.count(event.channel) != 0;
}

Channel* Engine::FindChannel(DWORD handle)
{
    // Takes no lock: the caller must hold mutex, and erasing the entry can leave the pointer
    // dangling.
    const auto it = channels.find(handle);
    return it == channels.end() ? nullptr : it->second.get();
}

bool Engine::Init(DeviceKind kind, std::uint32_t freq)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (device != DeviceKind::None) {
            SetError(BASS_ERROR_ALREADY);
            return false;
        }
    }
    if (freq < 8000 || freq > 192000)
        freq = 44100;
    if (kind == DeviceKind::Sdl) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SetError(BASS_ERROR_DRIVER);
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(freq);
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = SdlCallback;
        SDL_AudioSpec have{};
        // With no allowed changes, SDL converts for the hardware itself, so the callback gets the
        // requested rate and format and freq can be stored as rate below. The device opens paused.
        m_sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_sdlDevice == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            SetError(BASS_ERROR_DEVICE);
            return false;
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        device = kind;
        rate = freq;
        outputRunning = true;
    }
    m_syncs.Start();
    if (kind == DeviceKind::Sdl)
        SDL_PauseAudioDevice(m_sdlDevice, 0);
    SetError(BASS_OK);
    return true;
}

bool Engine::Free()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (device == DeviceKind::None) {
            SetError(BASS_ERROR_INIT);
            return false;
        }
    }
    {
        // Held over the loop so that RemoveConnect waits, and no connect leaves the set while
        // Abort runs on it.
        std::lock_guard<std::mutex> lock(m_connectMutex);
        for (UrlConnect* connect : m_connects)
            connect->Abort();
    }
    // Closing waits for the audio callback, which takes the lock: never hold it here.
    if (m_sdlDevice != 0) {
        SDL_CloseAudioDevice(m_sdlDevice);
        m_sdlDevice = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_syncs.Stop();
    std::map<DWORD, std::shared_ptr<Channel>> freed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        freed.swap(channels);
        samples.clear();
        device = DeviceKind::None;
        outputRunning = false;
    }
    // Internet streams join their threads as they go, outside the lock.
    freed.clear();
    SetError(BASS_OK);
    return true;
}

void Engine::Mix(float* out, std::size_t frames)
{
    std::memset(out, 0, frames * 2 * sizeof(float));
    std::vector<SyncEntry> ended;
    std::vector<SyncDispatcher::Event> events;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!outputRunning || device == DeviceKind::Silent || device == DeviceKind::None)
            return;
        const float sample = gvolSample * 0.01f;
        const float stream = gvolStream * 0.01f;
        const float music = gvolMusic * 0.01f;
        for (auto& [handle, channel] : channels) {
            if (!channel->Playing())
                continue;
            const float gain = channel->Class() == ChannelClass::Sample ? sample
                               : channel->Class() == ChannelClass::Stream ? stream
                                                                          : music;
            const std::size_t before = ended.size();
            channel->Mix(out, frames, rate, gain, ended);
            // ended is shared by all channels; entries from before onward belong to this one and
            // get its handle.
            for (std::size_t i = before; i < ended.size(); ++i)
                events.push_back({ended[i], handle});
        }
    }
    // Channels add up without a limit: two at 0.7 reach 1.4, which is cut to 1.
    for (std::size_t i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    for (const auto& event : events)
        m_syncs.Post(event);
}

bool Engine::PauseDevice(bool pause)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (device == DeviceKind::None) {
        SetError(BASS_ERROR_INIT);
        return false;
    }
    // The callback keeps running and delivers silence; channels are not mixed, so they resume
    // where they stood.
    outputRunning = !pause;
    SetError(BASS_OK);
    return true;
}

void Engine::AddConnect(UrlConnect* connect)
{
    std::lock_guard<std::mutex> lock(m_connectMutex);
    m_connects.insert(connect);
}

void Engine::RemoveConnect(UrlConnect* connect)
{
    std::lock_guard<std::mutex> lock(m_connectMutex);
    m_connects.erase(connect);
}

} // namespace qvx::audio
