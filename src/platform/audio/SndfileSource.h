#pragma once
// WAV, OGG Vorbis, FLAC and the other formats libsndfile reads, decoded from
// bytes in memory.
#include "platform/audio/AudioSource.h"

#include <memory>
#include <vector>

namespace qvx::audio {

// Null when the bytes are not a file libsndfile understands.
std::unique_ptr<AudioSource> OpenSndfileSource(std::shared_ptr<const std::vector<std::uint8_t>> bytes);

} // namespace qvx::audio
