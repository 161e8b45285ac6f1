#pragma once
// Internet streams: an HTTP download (libcurl) on its own thread, the radio
// title blocks (ICY metadata) taken out of the audio bytes, an MP3
// or Ogg Vorbis decoder on a second thread filling a short buffer of frames
// that the mixer drains.
#include "platform/audio/AudioSource.h"
#include "platform/audio/Bass.h"

#include <memory>
#include <string>

namespace qvx::audio {

// What the library can ask of a connection in progress.
class UrlConnect {
public:
    virtual ~UrlConnect() = default;
    // Ends the connection at once: the download and decode threads stop.
    virtual void Abort() = 0;
};

struct UrlStreamResult {
    std::unique_ptr<AudioSource> source;
    int error = BASS_OK;
};

// Connects and waits, at most timeoutMs, until the stream's format is known.
// Only http and https are followed, redirects included. The stream registers
// itself with the engine while it connects, so that freeing the library
// cuts the wait short.
UrlStreamResult OpenUrlStream(const std::string& url, DWORD timeoutMs, DOWNLOADPROC proc, void* user);

// The latest title block of an internet stream ("StreamTitle='...';"), or
// empty when source is no internet stream or none has arrived.
std::string UrlStreamMeta(AudioSource& source);

} // namespace qvx::audio
