#pragma once
// One playing thing: a sample playback, a module or a stream. It pulls frames
// from its source, resamples them to the output rate by its frequency
// attribute, and adds them panned and scaled into the mix.
#include "platform/audio/AudioSource.h"
#include "platform/audio/Bass.h"

#include <memory>
#include <vector>

namespace qvx::audio {

enum class ChannelClass { Sample, Stream, Music };

struct SyncEntry {
    HSYNC handle = 0;
    DWORD type = 0;
    SYNCPROC proc = nullptr;
    void* user = nullptr;
};

// One attribute moving linearly to a target over a number of output frames.
struct Slide {
    bool active = false;
    float from = 0.0f;
    float to = 0.0f;
    std::uint64_t total = 0;
    std::uint64_t done = 0;
    float Value() const { return total ? from + (to - from) * float(double(done) / double(total)) : to; }
};

class Channel {
public:
    Channel(DWORD handle, ChannelClass cls, std::unique_ptr<AudioSource> source, DWORD flags);

    DWORD Handle() const { return m_handle; }
    ChannelClass Class() const { return m_class; }
    AudioSource& Source() { return *m_source; }
    HSAMPLE Sample() const { return m_sample; }
    void SetSample(HSAMPLE sample) { m_sample = sample; }

    bool Playing() const { return m_playing; }
    bool Stalled() const { return m_playing && m_source->Stalled(); }
    std::uint64_t StartOrder() const { return m_startOrder; }
    // Starts or resumes; from the start when asked, or when it had ended.
    bool Play(bool restart, std::uint64_t startOrder);
    // Stops without raising an end sync; slides are dropped.
    void Stop();

    DWORD Flags() const { return m_flags; }
    void SetFlags(DWORD flags);

    bool SetPosition(QWORD pos);
    QWORD Position() const;

    // freq 0: the source's rate; negative values keep an attribute (as the
    // library's keep values do). Setting an attribute ends its slide.
    void SetAttributes(int freq, int volume, int pan);
    void GetAttributes(DWORD* freq, DWORD* volume, int* pan) const;
    void SlideAttributes(int freq, int volume, int pan, DWORD ms, std::uint32_t outRate);
    DWORD SlidingFlags() const;

    HSYNC AddSync(const SyncEntry& sync);
    bool RemoveSync(HSYNC sync);
    bool HasSync(HSYNC sync) const;

    // Adds frames output frames into out (interleaved stereo). When the source
    // reaches its natural end the channel stops and the end syncs it held are
    // appended to ended (one-time syncs are removed).
    void Mix(float* out, std::size_t frames, std::uint32_t outRate, float classGain, std::vector<SyncEntry>& ended);

private:
    bool Refill();
    void AdvanceSlides(std::uint64_t frames);
    void FinishNaturally(std::vector<SyncEntry>& ended);

    DWORD m_handle;
    ChannelClass m_class;
    std::unique_ptr<AudioSource> m_source;
    HSAMPLE m_sample = 0;
    DWORD m_flags;
    bool m_playing = false;
    bool m_ended = false;
    std::uint64_t m_startOrder = 0;

    float m_freq;          // Hz
    float m_volume = 100.0f; // 0-100
    float m_pan = 0.0f;      // -100 to 100
    Slide m_freqSlide, m_volSlide, m_panSlide;
    bool m_stopAfterFade = false;

    std::vector<SyncEntry> m_syncs;

    // Source frames buffered for interpolation; m_pos indexes them.
    std::vector<float> m_buf;
    std::size_t m_bufFrames = 0;
    double m_pos = 0.0;
    bool m_sourceEnded = false;
};

} // namespace qvx::audio
