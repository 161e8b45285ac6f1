/*
 * Turns a source's frames into output frames at the device rate and tracks playback state,
 * attribute slides and syncs. Mix reads m_buf at the fractional index m_pos, Refill tops the
 * buffer up when the index runs out of it, and AdvanceSlides moves the attributes on after each
 * block. When the source is dry, FinishNaturally stops the channel and hands its end syncs to the
 * caller. Nothing here locks; Engine::Mix makes its calls with the engine's mutex held.
 */
#include "platform/audio/Channel.h"

#include <algorithm>
#include <cmath>

namespace qvx::audio {
namespace {

constexpr std::size_t kBufferFrames = 1024;
// Attributes are re-read from their slides at this granularity (1.5 ms).
constexpr std::size_t kBlockFrames = 64;

float ClampFreq(int freq) { return static_cast<float>(std::clamp(freq, 100, 100000)); }

} // namespace

// m_source has to be declared before m_freq, whose initialiser asks it for its rate.
Channel::Channel(DWORD handle, ChannelClass cls, std::unique_ptr<AudioSource> source, DWORD flags)
    : m_handle(handle), m_class(cls), m_source(std::move(source)), m_flags(flags),
      m_freq(static_cast<float>(m_source->Rate())), m_buf(2 * kBufferFrames)
{
    m_source->SetLooping((flags & BASS_SAMPLE_LOOP) != 0);
}

bool Channel::Play(bool restart, std::uint64_t startOrder)
{
    if (restart || m_ended) {
        // A failed seek only fails a requested restart. An ended channel that is merely resumed
        // goes on from where its source stands.
        if (!m_source->Seek(0) && restart)
            return false;
        m_bufFrames = 0;
        m_pos = 0.0;
        m_sourceEnded = false;
        m_ended = false;
    }
    if (!m_playing)
        m_startOrder = startOrder;
    m_playing = true;
    return true;
}

// The buffer and m_pos stay, so a later Play without restart resumes on the same fraction of a
// frame.
void Channel::Stop()
{
    m_playing = false;
    m_freqSlide.active = m_volSlide.active = m_panSlide.active = false;
    m_stopAfterFade = false;
}

void Channel::SetFlags(DWORD flags)
{
    m_flags = flags;
    m_source->SetLooping((flags & BASS_SAMPLE_LOOP) != 0);
}

bool Channel::SetPosition(QWORD pos)
{
    std::uint64_t target = pos;
    // Except for Music, positions are bytes of 16-bit samples: pos 4000 is frame 1000 in stereo
    // and frame 2000 in mono.
    if (m_class != ChannelClass::Music)
        target = pos / (2u * std::max<std::uint32_t>(1, m_source->Channels()));
    if (!m_source->Seek(target))
        return false;
    m_bufFrames = 0;
    m_pos = 0.0;
    m_sourceEnded = false;
    m_ended = false;
    return true;
}

QWORD Channel::Position() const
{
    // Tell counts frames already read, so those buffered but unheard are taken off. With Tell at
    // 1024, 1024 buffered and m_pos 24, 1000 are ahead and the result is frame 24, or 96 in
    // stereo. Right after a loop wraps, Tell can be less than ahead, hence the floor at 0.
    const double ahead = double(m_bufFrames) - m_pos;
    const double frames = std::max(0.0, double(m_source->Tell()) - std::max(0.0, ahead));
    return static_cast<QWORD>(frames) * 2u * std::max<std::uint32_t>(1, m_source->Channels());
}

void Channel::SetAttributes(int freq, int volume, int pan)
{
    if (freq == 0) {
        m_freq = static_cast<float>(m_source->Rate());
        m_freqSlide.active = false;
    } else if (freq > 0) {
        m_freq = ClampFreq(freq);
        m_freqSlide.active = false;
    }
    if (volume >= 0) {
        m_volume = static_cast<float>(std::min(volume, 100));
        m_volSlide.active = false;
        m_stopAfterFade = false;
    }
    if (pan >= -100) {
        m_pan = static_cast<float>(std::min(pan, 100));
        m_panSlide.active = false;
    }
}

void Channel::GetAttributes(DWORD* freq, DWORD* volume, int* pan) const
{
    if (freq)
        *freq = static_cast<DWORD>(std::lround(m_freqSlide.active ? m_freqSlide.Value() : m_freq));
    if (volume)
        *volume = static_cast<DWORD>(std::lround(m_volSlide.active ? m_volSlide.Value() : m_volume));
    if (pan)
        *pan = static_cast<int>(std::lround(m_panSlide.active ? m_panSlide.Value() : m_pan));
}

// Slides count output frames, so they move only while the channel is mixed: 500 ms at 44100 Hz is
// 22050 frames. A slide begun during another starts from the current value, which avoids a jump.
void Channel::SlideAttributes(int freq, int volume, int pan, DWORD ms, std::uint32_t outRate)
{
    const std::uint64_t frames = std::uint64_t(ms) * outRate / 1000u;
    auto start = [frames](Slide& slide, float current, float target) {
        slide.active = true;
        slide.from = current;
        slide.to = target;
        slide.total = frames;
        slide.done = 0;
    };
    if (freq > 0)
        start(m_freqSlide, m_freqSlide.active ? m_freqSlide.Value() : m_freq, ClampFreq(freq));
    if (volume >= 0 || volume == BASS_SLIDE_FADEOUT) {
        start(m_volSlide, m_volSlide.active ? m_volSlide.Value() : m_volume,
              volume == BASS_SLIDE_FADEOUT ? 0.0f : static_cast<float>(std::min(volume, 100)));
        m_stopAfterFade = volume == BASS_SLIDE_FADEOUT;
    }
    if (pan >= -100)
        start(m_panSlide, m_panSlide.active ? m_panSlide.Value() : m_pan, static_cast<float>(std::min(pan, 100)));
    // A slide of 0 ms has total 0 and completes right here, including the stop of a fade-out.
    AdvanceSlides(0);
}

DWORD Channel::SlidingFlags() const
{
    return (m_freqSlide.active ? BASS_SLIDE_FREQ : 0u) | (m_volSlide.active ? BASS_SLIDE_VOL : 0u) |
           (m_panSlide.active ? BASS_SLIDE_PAN : 0u);
}

HSYNC Channel::AddSync(const SyncEntry& sync)
{
    m_syncs.push_back(sync);
    return sync.handle;
}

bool Channel::RemoveSync(HSYNC sync)
{
    const auto it = std::find_if(m_syncs.begin(), m_syncs.end(), [sync](const SyncEntry& s) { return s.handle == sync; });
    if (it == m_syncs.end())
        return false;
    m_syncs.erase(it);
    return true;
}

bool Channel::HasSync(HSYNC sync) const
{
    return std::any_of(m_syncs.begin(), m_syncs.end(), [sync](const SyncEntry& s) { return s.handle == sync; });
}

bool Channel::Refill()
{
    // Keep the last buffered frame: the next output frame may lie between it
    // and the first new one.
    if (m_bufFrames > 0) {
        m_buf[0] = m_buf[2 * (m_bufFrames - 1)];
        m_buf[1] = m_buf[2 * (m_bufFrames - 1) + 1];
        // The kept frame now has index 0: with 1024 frames buffered, 1023.5 becomes 0.5.
        m_pos -= double(m_bufFrames - 1);
        m_bufFrames = 1;
    }
    const std::size_t room = kBufferFrames - m_bufFrames;
    std::size_t got = m_source->Read(m_buf.data() + 2 * m_bufFrames, room);
    // Rewinding while the last frame is kept blends the end of the loop into its start. An empty
    // source gives 0 again and so ends instead of looping forever.
    if (got == 0 && (m_flags & BASS_SAMPLE_LOOP) && !m_source->LoopsItself() && m_source->Seek(0))
        got = m_source->Read(m_buf.data() + 2 * m_bufFrames, room);
    if (got == 0) {
        m_sourceEnded = true;
        return false;
    }
    m_bufFrames += got;
    return true;
}

void Channel::AdvanceSlides(std::uint64_t frames)
{
    auto advance = [frames](Slide& slide, float& value) {
        if (!slide.active)
            return false;
        slide.done += frames;
        if (slide.done < slide.total)
            return false;
        value = slide.to;
        slide.active = false;
        return true;
    };
    advance(m_freqSlide, m_freq);
    advance(m_panSlide, m_pan);
    if (advance(m_volSlide, m_volume) && m_stopAfterFade) {
        // A fade-out ends in silence and a stop, which is no natural end.
        Stop();
    }
}

void Channel::FinishNaturally(std::vector<SyncEntry>& ended)
{
    m_playing = false;
    m_ended = true;
    for (const SyncEntry& sync : m_syncs) {
        if ((sync.type & ~BASS_SYNC_ONETIME) == BASS_SYNC_END)
            ended.push_back(sync);
    }
    // Only erased after the copies are taken; repeating end syncs stay for the next end.
    m_syncs.erase(std::remove_if(m_syncs.begin(), m_syncs.end(),
                                 [](const SyncEntry& s) {
                                     return (s.type & ~BASS_SYNC_ONETIME) == BASS_SYNC_END && (s.type & BASS_SYNC_ONETIME);
                                 }),
                  m_syncs.end());
}

void Channel::Mix(float* out, std::size_t frames, std::uint32_t outRate, float classGain, std::vector<SyncEntry>& ended)
{
    std::size_t done = 0;
    while (done < frames && m_playing) {
        const std::size_t block = std::min(kBlockFrames, frames - done);
        const float freq = m_freqSlide.active ? m_freqSlide.Value() : m_freq;
        const float volume = m_volSlide.active ? m_volSlide.Value() : m_volume;
        const float pan = m_panSlide.active ? m_panSlide.Value() : m_pan;
        // A 22050 Hz source on a 44100 Hz output steps 0.5, so each pair of source frames serves
        // two output frames.
        const double step = double(freq) / double(outRate);
        const float gain = volume * 0.01f * classGain;
        // Pan only lowers the far side: at volume 50, pan 50 and class gain 1, left gets 0.25 and
        // right 0.5.
        const float leftGain = gain * (pan > 0.0f ? (100.0f - pan) * 0.01f : 1.0f);
        const float rightGain = gain * (pan < 0.0f ? (100.0f + pan) * 0.01f : 1.0f);
        float* dst = out + 2 * done;
        for (std::size_t k = 0; k < block; ++k) {
            auto i = static_cast<std::size_t>(m_pos);
            // Interpolation needs frames i and i + 1. One refill may bring too few frames, so this
            // repeats until both are there or the source is dry.
            while (i + 1 >= m_bufFrames && !m_sourceEnded) {
                Refill();
                i = static_cast<std::size_t>(m_pos);
            }
            if (i + 1 >= m_bufFrames) {
                FinishNaturally(ended);
                return;
            }
            const float t = static_cast<float>(m_pos - double(i));
            const float* a = &m_buf[2 * i];
            dst[2 * k] += (a[0] + (a[2] - a[0]) * t) * leftGain;
            dst[2 * k + 1] += (a[1] + (a[3] - a[1]) * t) * rightGain;
            m_pos += step;
        }
        AdvanceSlides(block);
        done += block;
    }
}

} // namespace qvx::audio
