#pragma once
// Tracker modules (MOD, XM, S3M, IT and the rest libopenmpt plays), rendered
// at the output rate.
#include "platform/audio/AudioSource.h"

#include <memory>
#include <vector>

namespace qvx::audio {

// Null when the bytes are not a module libopenmpt recognises.
std::unique_ptr<AudioSource> OpenModuleSource(const std::vector<std::uint8_t>& bytes, std::uint32_t rate,
                                              bool loop);

} // namespace qvx::audio
