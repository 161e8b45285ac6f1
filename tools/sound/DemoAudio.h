#pragma once
// Synthesised sounds and a small tracker module, written by our own code, for
// the demo data and the audio tests. Nothing here is taken from elsewhere.
#include <cstdint>
#include <string>
#include <vector>

namespace qvx::demoaudio {

// Interleaved float frames.
struct Pcm {
    std::vector<float> samples;
    int channels = 1;
    int rate = 22050;
    std::size_t Frames() const { return samples.size() / std::size_t(channels); }
};

// A sine tone with short linear fade-in and fade-out (no clicks).
Pcm Tone(double hz, int ms, int rate, int channels, float amplitude);
// A tone that glides from one pitch to another.
Pcm Sweep(double fromHz, double toHz, int ms, int rate, float amplitude);
// Decaying noise, for bangs and hits.
Pcm NoiseBurst(int ms, int rate, float amplitude, std::uint32_t seed);
// Constant value on every sample: makes levels easy to check in tests.
Pcm Constant(float value, int frames, int rate, int channels);
// A few notes of the given pitches, one after another.
Pcm Melody(const std::vector<double>& hz, int noteMs, int rate, int channels, float amplitude);

// 16-bit PCM WAV bytes.
std::string EncodeWav(const Pcm& pcm);
// OGG Vorbis, FLAC or MP3 bytes through libsndfile's encoders. Empty on failure.
std::string EncodeOgg(const Pcm& pcm);
std::string EncodeFlac(const Pcm& pcm);
std::string EncodeMp3(const Pcm& pcm);

// A four-channel ProTracker ("M.K.") module: one looped instrument and a
// pattern per entry of patterns, each a list of rows with up to four notes
// (0 = no note), given as period values. speed is ticks per row.
struct ModuleNote {
    int period = 0;
    int volume = 64; // 0-64
};
using ModuleRow = std::vector<ModuleNote>;
std::string MakeModule(const std::string& title, const std::vector<std::vector<ModuleRow>>& patterns, int speed);
// A short tune of two patterns that loops.
std::string DemoModule(const std::string& title, int transpose);

// A stored-entry ZIP archive (local headers and central directory) of the
// given name and bytes pairs.
std::string MakeStoredZip(const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace qvx::demoaudio
