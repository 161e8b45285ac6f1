// CPU time of the mixer: one second of 44.1 kHz stereo with 32 sample
// channels (at several pitches, panned, looping) and one module. The time
// per iteration over one second is the share of one core the mixer takes.
#include "DemoAudio.h"
#include "platform/audio/BassPull.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace qvx::demoaudio;

void BM_MixOneSecond(benchmark::State& state)
{
    const int channels = static_cast<int>(state.range(0));
    const bool withModule = state.range(1) != 0;
    BASS_InitPull(44100);
    const std::string wav = EncodeWav(Tone(440, 2000, 22050, 1, 0.02f));
    const HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, DWORD(wav.size()), 64, BASS_SAMPLE_OVER_POS);
    for (int i = 0; i < channels; ++i) {
        const HCHANNEL ch = BASS_SampleGetChannel(sample, FALSE);
        BASS_ChannelSetAttributes(ch, 11025 + i * 997, 50, (i * 37) % 201 - 100);
        BASS_ChannelSetFlags(ch, BASS_SAMPLE_LOOP);
        BASS_ChannelPlay(ch, FALSE);
    }
    const std::string mod = DemoModule("bench", 0);
    if (withModule) {
        const HMUSIC music = BASS_MusicLoad(TRUE, mod.data(), 0, DWORD(mod.size()), BASS_MUSIC_RAMP | BASS_SAMPLE_LOOP, 0);
        BASS_ChannelPlay(music, FALSE);
    }
    // Mixed the way the device asks for it: 1024-frame buffers.
    std::vector<float> buffer(2 * 1024);
    for (auto _ : state) {
        for (int done = 0; done < 44100; done += 1024)
            BASS_MixPull(buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
    }
    BASS_Free();
}

BENCHMARK(BM_MixOneSecond)->Args({32, 1})->Args({32, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

} // namespace
