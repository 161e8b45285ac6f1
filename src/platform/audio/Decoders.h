#pragma once
// Picking the decoder for a sound file by its content, never by its name:
// a mislabelled file still plays when it is a known format, and fails
// cleanly when it is not.
#include "platform/audio/AudioSource.h"

#include <memory>
#include <vector>

namespace qvx::audio {

// WAV, OGG, FLAC, AIFF (libsndfile) or MP3 (libmpg123). Null for anything else.
std::unique_ptr<AudioSource> OpenFileSource(std::shared_ptr<const std::vector<std::uint8_t>> bytes);

// A whole sound decoded into memory: interleaved stereo float at its own rate.
struct SampleData {
    std::vector<float> frames; // 2 floats per frame
    std::uint32_t rate = 0;
    std::uint32_t channels = 0; // of the file
    std::size_t FrameCount() const { return frames.size() / 2; }
};

// Decodes the bytes fully. Null when they are no known format or hold no
// frames; a sound longer than the load limit is cut there.
std::shared_ptr<const SampleData> DecodeSample(std::shared_ptr<const std::vector<std::uint8_t>> bytes);

// A source that plays decoded sample data (shared by all of its playbacks).
std::unique_ptr<AudioSource> MakeSampleSource(std::shared_ptr<const SampleData> data);

} // namespace qvx::audio
