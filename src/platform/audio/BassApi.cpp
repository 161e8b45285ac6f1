// The library's entry points: argument checks, handle look-ups and the error
// code, over the engine's state.
#include "platform/audio/Bass.h"
#include "platform/audio/BassPull.h"

#include "platform/audio/ByteRange.h"
#include "platform/audio/Engine.h"
#include "platform/audio/ModuleSource.h"
#include "platform/audio/UrlStream.h"

#include <algorithm>
#include <string>

using qvx::audio::Channel;
using qvx::audio::ChannelClass;
using qvx::audio::DeviceKind;
using qvx::audio::Engine;
using qvx::audio::SetError;

namespace {

using Lock = std::lock_guard<std::mutex>;

// Sets the error and passes the value through, so an entry point can fail in one return statement
// with whatever its own failure value is: FALSE, 0, DWORD(-1) or null.
template <typename T>
T Fail(int code, T value)
{
    SetError(code);
    return value;
}

// Success also writes the error code, so an error left by an earlier call does not outlive the
// next call that succeeds.
template <typename T>
T Ok(T value)
{
    SetError(BASS_OK);
    return value;
}

// Looks a channel up; sets the error when the library is down or the handle stale.
Channel* Find(Engine& engine, DWORD handle)
{
    // The caller must hold engine.mutex. The returned pointer is not an owning one, so it must not
    // be used after the lock is released, when another thread could free the channel.
    if (engine.device == DeviceKind::None) {
        SetError(BASS_ERROR_INIT);
        return nullptr;
    }
    Channel* channel = engine.FindChannel(handle);
    if (!channel)
        SetError(BASS_ERROR_HANDLE);
    return channel;
}

// Runs action on a live channel under the lock; failed (with the error set)
// when the library is down or the handle stale.
template <typename R, typename F>
R WithChannel(DWORD handle, R failed, F&& action)
{
    Engine& engine = Engine::Get();
    Lock lock(engine.mutex);
    Channel* channel = Find(engine, handle);
    if (!channel)
        return failed;
    // The action runs with the mutex held, and std::mutex is not recursive: an action that called
    // another entry point taking this lock would deadlock.
    return action(engine, *channel);
}

// Adds a new channel for a source; 0 when the library went down meanwhile.
DWORD AddChannel(ChannelClass cls, std::unique_ptr<qvx::audio::AudioSource> source, DWORD flags)
{
    Engine& engine = Engine::Get();
    std::shared_ptr<Channel> channel;
    {
        Lock lock(engine.mutex);
        // The loaders prepare the source without holding the lock, so the device has to be tested
        // again here. On failure the source still belongs to the parameter and is destroyed after
        // the lock is released.
        if (engine.device == DeviceKind::None)
            return Fail<DWORD>(BASS_ERROR_INIT, 0);
        const DWORD handle = engine.NewHandle();
        channel = std::make_shared<Channel>(handle, cls, std::move(source), flags);
        engine.channels.emplace(handle, channel);
        return Ok(handle);
    }
}

// Frees a stream or module: removed under the lock, destroyed outside it (an
// internet stream joins its threads).
BOOL FreeChannel(DWORD handle, ChannelClass cls)
{
    Engine& engine = Engine::Get();
    std::shared_ptr<Channel> doomed;
    {
        Lock lock(engine.mutex);
        Channel* channel = Find(engine, handle);
        if (!channel)
            return FALSE;
        // A handle is freed only through the function of its own class. Sample playbacks are
        // refused because their sample keeps a list of their handles, and BASS_SampleGetChannel
        // looks each of these up with at(), which throws for a missing one.
        if (channel->Class() != cls || channel->Sample() != 0)
            return Fail(BASS_ERROR_HANDLE, FALSE);
        auto it = engine.channels.find(handle);
        doomed = std::move(it->second);
        engine.channels.erase(it);
    }
    doomed.reset();
    return Ok(TRUE);
}

// The answer is only a snapshot, as the lock is released on return. It spares the loaders useless
// work; they test the device again before they register anything.
bool IsUp(Engine& engine)
{
    Lock lock(engine.mutex);
    return engine.device != DeviceKind::None;
}

} // namespace

// Puts 0x0203 in the high word and 1 in the low word: 0x02030001.
DWORD BASS_GetVersion() { return (BASSVERSION << 16) | 0x0001; }

int BASS_ErrorGetCode() { return qvx::audio::LastError(); }

BOOL BASS_Init(int device, DWORD freq, DWORD, HWND, const void*)
{
    if (device == 0)
        return Engine::Get().Init(DeviceKind::Silent, freq) ? TRUE : FALSE;
    if (device != 1 && device != -1)
        return Fail(BASS_ERROR_DEVICE, FALSE);
    return Engine::Get().Init(DeviceKind::Sdl, freq) ? TRUE : FALSE;
}

BOOL BASS_InitPull(DWORD freq) { return Engine::Get().Init(DeviceKind::Pull, freq) ? TRUE : FALSE; }

DWORD BASS_MixPull(float* out, DWORD frames)
{
    Engine& engine = Engine::Get();
    {
        // The lock covers only this check and is released before Mix is called. A missing buffer
        // or a device of another kind gives 0 frames.
        Lock lock(engine.mutex);
        if (engine.device != DeviceKind::Pull || !out)
            return 0;
    }
    engine.Mix(out, frames);
    return frames;
}

bool BASS_WaitSyncsIdle(std::chrono::milliseconds timeout) { return Engine::Get().WaitSyncsIdle(timeout); }

BOOL BASS_Free() { return Engine::Get().Free() ? TRUE : FALSE; }

BOOL BASS_Start() { return Engine::Get().PauseDevice(false) ? TRUE : FALSE; }

BOOL BASS_Pause() { return Engine::Get().PauseDevice(true) ? TRUE : FALSE; }

BOOL BASS_Stop()
{
    Engine& engine = Engine::Get();
    {
        // Channels are stopped but stay in the table, so their handles remain valid. The lock's
        // scope ends before the output is paused, and the result is that of the pause alone.
        Lock lock(engine.mutex);
        for (auto& entry : engine.channels)
            entry.second->Stop();
    }
    return BASS_Pause();
}

// Returns the value passed in, or DWORD(-1) on failure. The device is not tested, so options can
// be set before BASS_Init. A volume of 101 is refused and the old one stays.
DWORD BASS_SetConfig(DWORD option, DWORD value)
{
    Engine& engine = Engine::Get();
    Lock lock(engine.mutex);
    switch (option) {
    case BASS_CONFIG_GVOL_SAMPLE:
    case BASS_CONFIG_GVOL_STREAM:
    case BASS_CONFIG_GVOL_MUSIC: {
        if (value > 100)
            return Fail<DWORD>(BASS_ERROR_ILLPARAM, DWORD(-1));
        DWORD& target = option == BASS_CONFIG_GVOL_SAMPLE   ? engine.gvolSample
                        : option == BASS_CONFIG_GVOL_STREAM ? engine.gvolStream
                                                            : engine.gvolMusic;
        target = value;
        return Ok(value);
    }
    case BASS_CONFIG_NET_TIMEOUT:
        // A timeout of 0 is stored as 1, although the call still returns 0; BASS_GetConfig then
        // reports 1.
        engine.netTimeoutMs = std::max<DWORD>(value, 1);
        return Ok(value);
    default:
        return Fail<DWORD>(BASS_ERROR_ILLTYPE, DWORD(-1));
    }
}

DWORD BASS_GetConfig(DWORD option)
{
    Engine& engine = Engine::Get();
    Lock lock(engine.mutex);
    switch (option) {
    case BASS_CONFIG_GVOL_SAMPLE:
        return Ok(engine.gvolSample);
    case BASS_CONFIG_GVOL_STREAM:
        return Ok(engine.gvolStream);
    case BASS_CONFIG_GVOL_MUSIC:
        return Ok(engine.gvolMusic);
    case BASS_CONFIG_NET_TIMEOUT:
        return Ok(engine.netTimeoutMs.load());
    default:
        return Fail<DWORD>(BASS_ERROR_ILLTYPE, DWORD(-1));
    }
}

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags)
{
    Engine& engine = Engine::Get();
    if (!IsUp(engine))
        return Fail<HSAMPLE>(BASS_ERROR_INIT, 0);
    if (max < 1 || max > 65535)
        return Fail<HSAMPLE>(BASS_ERROR_ILLPARAM, 0);
    // Reading and decoding run without the lock, so other calls are not held up by a long load.
    // That is why the device is tested again once the lock is taken.
    auto bytes = qvx::audio::ReadLoadBytes(mem != FALSE, file, offset, length);
    if (!bytes)
        return Fail<HSAMPLE>(BASS_ERROR_FILEOPEN, 0);
    auto data = qvx::audio::DecodeSample(std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)));
    if (!data)
        return Fail<HSAMPLE>(BASS_ERROR_FILEFORM, 0);
    Lock lock(engine.mutex);
    if (engine.device == DeviceKind::None)
        return Fail<HSAMPLE>(BASS_ERROR_INIT, 0);
    const HSAMPLE handle = engine.NewHandle();
    qvx::audio::SampleEntry& entry = engine.samples[handle];
    entry.data = std::move(data);
    entry.max = max;
    entry.flags = flags;
    // Read through entry.data because the local pointer was emptied by the move. Volume and pan
    // keep the defaults of SampleEntry.
    entry.freq = entry.data->rate;
    return Ok(handle);
}

BOOL BASS_SampleFree(HSAMPLE handle)
{
    Engine& engine = Engine::Get();
    Lock lock(engine.mutex);
    if (engine.device == DeviceKind::None)
        return Fail(BASS_ERROR_INIT, FALSE);
    const auto it = engine.samples.find(handle);
    if (it == engine.samples.end())
        return Fail(BASS_ERROR_HANDLE, FALSE);
    // The playbacks go first, while the entry that lists their handles still exists; erasing the
    // sample destroys that list. Afterwards the old channel handles are refused as stale.
    for (DWORD channel : it->second.channels)
        engine.channels.erase(channel);
    engine.samples.erase(it);
    return Ok(TRUE);
}

BOOL BASS_SampleGetInfo(HSAMPLE handle, BASS_SAMPLE* info)
{
    Engine& engine = Engine::Get();
    Lock lock(engine.mutex);
    const auto it = engine.samples.find(handle);
    if (engine.device == DeviceKind::None)
        return Fail(BASS_ERROR_INIT, FALSE);
    if (it == engine.samples.end() || !info)
        return Fail(BASS_ERROR_HANDLE, FALSE);
    const qvx::audio::SampleEntry& entry = it->second;
    info->freq = entry.freq;
    info->volume = entry.volume;
    info->pan = entry.pan;
    info->flags = entry.flags;
    // Counts the data as 16-bit whatever the decoder holds: 44100 stereo frames give 44100 * 2 * 2
    // = 176400 bytes. A null info is reported as a handle error.
    info->length = static_cast<DWORD>(entry.data->FrameCount() * 2 * entry.data->channels);
    info->max = entry.max;
    info->chans = entry.data->channels;
    return Ok(TRUE);
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlynew)
{
    Engine& engine = Engine::Get();
    Lock lock(engine.mutex);
    if (engine.device == DeviceKind::None)
        return Fail<HCHANNEL>(BASS_ERROR_INIT, 0);
    const auto it = engine.samples.find(handle);
    if (it == engine.samples.end())
        return Fail<HCHANNEL>(BASS_ERROR_HANDLE, 0);
    qvx::audio::SampleEntry& entry = it->second;
    auto& playbacks = entry.channels;
    // With max 2 and both playbacks sounding, a third request fails with NOCHAN unless the sample
    // has OVER_POS. onlynew skips only the search for an idle playback; OVER_POS can still replace
    // one.
    if (playbacks.size() >= entry.max) {
        // Every playback is taken: reuse one that is idle, else (with
        // OVER_POS) the one that has played longest. Its old handle dies, so
        // whoever still holds it can no longer touch the new playback.
        auto victim = playbacks.end();
        if (!onlynew) {
            victim = std::find_if(playbacks.begin(), playbacks.end(),
                                  [&](DWORD h) { return !engine.channels.at(h)->Playing(); });
        }
        if (victim == playbacks.end() && (entry.flags & BASS_SAMPLE_OVER_POS)) {
            // Start orders are handed out by BASS_ChannelPlay, so the smallest one marks the
            // playback started earliest.
            victim = std::min_element(playbacks.begin(), playbacks.end(), [&](DWORD a, DWORD b) {
                return engine.channels.at(a)->StartOrder() < engine.channels.at(b)->StartOrder();
            });
        }
        if (victim == playbacks.end())
            return Fail<HCHANNEL>(BASS_ERROR_NOCHAN, 0);
        // The channel is erased before the list element, because victim is no longer valid once it
        // has been removed from playbacks. Both must go, or the list would name a channel that
        // does not exist.
        engine.channels.erase(*victim);
        playbacks.erase(victim);
    }
    const HCHANNEL channelHandle = engine.NewHandle();
    // Each playback has its own source made from the sample's data, so positions are independent.
    // Of the sample's flags only LOOP is passed on to the channel.
    auto channel = std::make_shared<Channel>(channelHandle, ChannelClass::Sample,
                                             qvx::audio::MakeSampleSource(entry.data), entry.flags & BASS_SAMPLE_LOOP);
    channel->SetSample(handle);
    channel->SetAttributes(static_cast<int>(entry.freq), static_cast<int>(entry.volume), entry.pan);
    engine.channels.emplace(channelHandle, std::move(channel));
    playbacks.push_back(channelHandle);
    return Ok(channelHandle);
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD)
{
    Engine& engine = Engine::Get();
    std::uint32_t rate = 0;
    {
        Lock lock(engine.mutex);
        if (engine.device == DeviceKind::None)
            return Fail<HMUSIC>(BASS_ERROR_INIT, 0);
        // Copied under the lock for use after it is released: the module is opened for the
        // engine's output rate, and the freq argument is ignored.
        rate = engine.rate;
    }
    auto bytes = qvx::audio::ReadLoadBytes(mem != FALSE, file, offset, length);
    if (!bytes)
        return Fail<HMUSIC>(BASS_ERROR_FILEOPEN, 0);
    auto source = qvx::audio::OpenModuleSource(*bytes, rate, (flags & BASS_SAMPLE_LOOP) != 0);
    if (!source)
        return Fail<HMUSIC>(BASS_ERROR_FILEFORM, 0);
    return AddChannel(ChannelClass::Music, std::move(source), flags);
}

BOOL BASS_MusicFree(HMUSIC handle) { return FreeChannel(handle, ChannelClass::Music); }

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    if (!IsUp(Engine::Get()))
        return Fail<HSTREAM>(BASS_ERROR_INIT, 0);
    // The whole byte range is loaded into a shared buffer before the source is opened, so the file
    // is not read again during playback.
    auto bytes = qvx::audio::ReadLoadBytes(mem != FALSE, file, offset, length);
    if (!bytes)
        return Fail<HSTREAM>(BASS_ERROR_FILEOPEN, 0);
    auto source = qvx::audio::OpenFileSource(std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)));
    if (!source)
        return Fail<HSTREAM>(BASS_ERROR_FILEFORM, 0);
    return AddChannel(ChannelClass::Stream, std::move(source), flags);
}

HSTREAM BASS_StreamCreateURL(const char* url, DWORD offset, DWORD flags, DOWNLOADPROC proc, void* user)
{
    Engine& engine = Engine::Get();
    if (!IsUp(engine))
        return Fail<HSTREAM>(BASS_ERROR_INIT, 0);
    if (!url || offset != 0)
        return Fail<HSTREAM>(BASS_ERROR_ILLPARAM, 0);
    // Connecting can block for as long as the timeout allows, so it happens without the mutex. The
    // timeout is therefore fetched with load(), outside the lock that BASS_SetConfig holds while
    // storing it.
    auto result = qvx::audio::OpenUrlStream(url, engine.netTimeoutMs.load(), proc, user);
    if (!result.source)
        return Fail<HSTREAM>(result.error, 0);
    return AddChannel(ChannelClass::Stream, std::move(result.source), flags);
}

BOOL BASS_StreamFree(HSTREAM handle) { return FreeChannel(handle, ChannelClass::Stream); }

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    return WithChannel(handle, FALSE, [restart](Engine& engine, Channel& channel) {
        // Every call on a live channel draws a new start order, even when Play then fails.
        // Replaying a channel thus makes it the newest for the OVER_POS choice in
        // BASS_SampleGetChannel.
        return channel.Play(restart != FALSE, engine.NextStartOrder()) ? Ok(TRUE) : Fail(BASS_ERROR_POSITION, FALSE);
    });
}

BOOL BASS_ChannelStop(DWORD handle)
{
    return WithChannel(handle, FALSE, [](Engine&, Channel& channel) {
        channel.Stop();
        return Ok(TRUE);
    });
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    // STOPPED is also the result for a stale handle or a library that is down; only the error code
    // tells these apart from a channel that has ended.
    return WithChannel(handle, BASS_ACTIVE_STOPPED, [](Engine& engine, Channel& channel) {
        if (!channel.Playing())
            return Ok(BASS_ACTIVE_STOPPED);
        // Tested before the output state, so a stalled channel reports STALLED even while the
        // output is paused. PAUSED describes the whole output, not this one channel.
        if (channel.Stalled())
            return Ok(BASS_ACTIVE_STALLED);
        return Ok(engine.outputRunning ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_PAUSED);
    });
}

DWORD BASS_ChannelGetFlags(DWORD handle)
{
    return WithChannel(handle, DWORD(-1), [](Engine&, Channel& channel) { return Ok(channel.Flags()); });
}

BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags)
{
    return WithChannel(handle, FALSE, [flags](Engine&, Channel& channel) {
        channel.SetFlags(flags);
        return Ok(TRUE);
    });
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos)
{
    return WithChannel(handle, FALSE, [pos](Engine&, Channel& channel) {
        return channel.SetPosition(pos) ? Ok(TRUE) : Fail(BASS_ERROR_POSITION, FALSE);
    });
}

QWORD BASS_ChannelGetPosition(DWORD handle)
{
    // The failure value is all 64 bits set, since 0 is a valid position.
    return WithChannel(handle, QWORD(-1), [](Engine&, Channel& channel) { return Ok(channel.Position()); });
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan)
{
    return WithChannel(handle, FALSE, [=](Engine&, Channel& channel) {
        channel.SetAttributes(freq, volume, pan);
        return Ok(TRUE);
    });
}

BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan)
{
    return WithChannel(handle, FALSE, [=](Engine&, Channel& channel) {
        channel.GetAttributes(freq, volume, pan);
        return Ok(TRUE);
    });
}

BOOL BASS_ChannelSlideAttributes(DWORD handle, int freq, int volume, int pan, DWORD time)
{
    return WithChannel(handle, FALSE, [=](Engine& engine, Channel& channel) {
        channel.SlideAttributes(freq, volume, pan, time, engine.rate);
        return Ok(TRUE);
    });
}

DWORD BASS_ChannelIsSliding(DWORD handle)
{
    return WithChannel(handle, 0u, [](Engine&, Channel& channel) { return Ok(channel.SlidingFlags()); });
}

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD, SYNCPROC proc, void* user)
{
    return WithChannel(handle, HSYNC(0), [=](Engine& engine, Channel& channel) {
        // Masking out ONETIME accepts both 2 and 0x80000002 as an end sync. The full type is
        // stored, so the flag is kept. A null callback gives the same error as an unknown type,
        // and the param argument is ignored.
        if ((type & ~BASS_SYNC_ONETIME) != BASS_SYNC_END || !proc)
            return Fail<HSYNC>(BASS_ERROR_ILLTYPE, 0);
        return Ok(channel.AddSync({engine.NewSyncHandle(), type, proc, user}));
    });
}

BOOL BASS_ChannelRemoveSync(DWORD handle, HSYNC sync)
{
    return WithChannel(handle, FALSE, [sync](Engine&, Channel& channel) {
        return channel.RemoveSync(sync) ? Ok(TRUE) : Fail(BASS_ERROR_HANDLE, FALSE);
    });
}

const char* BASS_ChannelGetTags(DWORD handle, DWORD tags)
{
    // Kept per thread so a caller's pointer stays good until its next call.
    thread_local std::string text;
    return WithChannel(handle, static_cast<const char*>(nullptr), [tags](Engine&, Channel& channel) {
        // The text is copied while the lock is held, so the returned pointer does not depend on
        // the stream staying alive. A tag type other than META yields an empty string and so ends
        // as NOTAVAIL.
        text = tags == BASS_TAG_META ? qvx::audio::UrlStreamMeta(channel.Source()) : std::string();
        if (text.empty())
            return Fail<const char*>(BASS_ERROR_NOTAVAIL, nullptr);
        return Ok<const char*>(text.c_str());
    });
}
