/*
 * Decodes MPEG audio with libmpg123, both for streams fed in pieces and for whole files in memory.
 * Bytes go in through Feed, and Decode is then called until it produces nothing more; the format
 * becomes known during the first Decode calls. The memory source feeds the complete file at once
 * and goes back by building a fresh decoder. A handle that could not be set up stays null, which
 * Valid, Feed and Decode report as failure.
 */
#include "platform/audio/Mp3Decoder.h"

#include "platform/audio/StereoFrames.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>

namespace qvx::audio {
namespace {

void InitLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

} // namespace

Mp3Decoder::Mp3Decoder(long resyncLimit)
{
    InitLibraryOnce();
    int err = MPG123_OK;
    m_handle = mpg123_new(nullptr, &err);
    if (!m_handle)
        return;
    mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
    mpg123_param(m_handle, MPG123_RESYNC_LIMIT, resyncLimit, 0.0);
    // Clear the default output formats, then allow only 32-bit float in mono or stereo at each
    // rate the library supports. Decode relies on this when it counts samples in units of float.
    mpg123_format_none(m_handle);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(m_handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(m_handle) != MPG123_OK) {
        // Without an open feed the handle is useless; null makes Valid false.
        mpg123_delete(m_handle);
        m_handle = nullptr;
    }
}

Mp3Decoder::~Mp3Decoder()
{
    if (m_handle)
        mpg123_delete(m_handle);
}

bool Mp3Decoder::Feed(const std::uint8_t* data, std::size_t size)
{
    return m_handle && (size == 0 || mpg123_feed(m_handle, data, size) == MPG123_OK);
}

Mp3Decoder::Status Mp3Decoder::Decode(float* out, std::size_t frames, std::size_t* produced)
{
    *produced = 0;
    if (!m_handle)
        return Status::Failed;
    const std::uint32_t channels = m_channels ? m_channels : 2;
    m_scratch.resize(frames * channels);
    for (;;) {
        std::size_t done = 0;
        // Until the format is known, ask for a single frame at two channels, 8 bytes. The library
        // answers MPG123_NEW_FORMAT before it hands out the first audio, and the loop then asks
        // again at full size.
        const std::size_t wantFrames = m_channels ? frames : 1;
        const int rc = mpg123_read(m_handle, m_scratch.data(), wantFrames * channels * sizeof(float), &done);
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int ch = 0;
            int enc = 0;
            mpg123_getformat(m_handle, &rate, &ch, &enc);
            // The first format is taken over; a later one must match it in rate and channels, or
            // decoding fails.
            if (!IsPlayableFormat(rate, ch) || enc != MPG123_ENC_FLOAT_32 || (m_rate && (rate != long(m_rate) || ch != int(m_channels))))
                return Status::Failed;
            m_rate = static_cast<std::uint32_t>(rate);
            m_channels = static_cast<std::uint32_t>(ch);
            m_scratch.resize(frames * m_channels);
            continue;
        }
        if (rc != MPG123_OK && rc != MPG123_NEED_MORE && rc != MPG123_DONE)
            return Status::Failed;
        // Checked before NeedMore is considered, because the library can return the last samples
        // together with MPG123_NEED_MORE. 4608 bytes in stereo are 4608 / (4 * 2) = 576 frames.
        if (done > 0 && m_channels) {
            const std::size_t got = done / (sizeof(float) * m_channels);
            ToStereo(m_scratch.data(), m_channels, out, got);
            *produced = got;
            return Status::Frames;
        }
        // Frames with *produced at 0 is possible here, so callers must look at the count too.
        return rc == MPG123_OK ? Status::Frames : Status::NeedMore;
    }
}

bool LooksLikeMp3(const std::uint8_t* data, std::size_t size)
{
    // An ID3v2 header is 10 bytes long.
    if (size >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3')
        return true;
    // Frame sync (11 bits), a layer other than the reserved one, a bit rate
    // index other than "bad" and a sampling rate index other than reserved.
    return size >= 4 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0 && (data[1] & 0x06) != 0 &&
           (data[2] & 0xF0) != 0xF0 && (data[2] & 0x0C) != 0x0C;
}

namespace {

class Mp3MemorySource final : public AudioSource {
public:
    explicit Mp3MemorySource(std::shared_ptr<const std::vector<std::uint8_t>> bytes) : m_bytes(std::move(bytes)) {}

    bool Open()
    {
        if (!Restart())
            return false;
        // Decode the first frames to learn the format, then start over.
        float probe[2 * 64];
        std::size_t got = 0;
        while (!m_decoder->HasFormat()) {
            if (m_decoder->Decode(probe, 64, &got) != Mp3Decoder::Status::Frames)
                return false;
        }
        // Remembered here because Restart replaces the decoder, and the new one knows no format
        // until it has decoded something.
        m_rate = m_decoder->Rate();
        m_channels = m_decoder->Channels();
        return Restart();
    }

    std::uint32_t Rate() const override { return m_rate; }
    std::uint32_t Channels() const override { return m_channels; }

    std::size_t Read(float* stereo, std::size_t frames) override
    {
        std::size_t total = 0;
        while (total < frames) {
            std::size_t got = 0;
            if (m_decoder->Decode(stereo + 2 * total, frames - total, &got) != Mp3Decoder::Status::Frames || got == 0)
                break;
            // A file that changes its format midway ends there.
            if (m_decoder->Rate() != m_rate || m_decoder->Channels() != m_channels)
                break;
            total += got;
        }
        m_position += total;
        return total;
    }

    bool Seek(std::uint64_t frame) override
    {
        if (!Restart())
            return false;
        // Decoding forward is exact and files here are short.
        float skip[2 * 1024];
        // Each round skips at most 1024 frames: a seek to 2500 reads 1024, 1024 and 452. Past the
        // end Read gives 0 and the seek fails, with the position left at the end.
        while (m_position < frame) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(1024, frame - m_position));
            if (Read(skip, want) == 0)
                return false;
        }
        return true;
    }
    std::uint64_t Tell() const override { return m_position; }

private:
    bool Restart()
    {
        // A new decoder drops all the old one's state, so decoding begins again at the first byte.
        m_decoder = std::make_unique<Mp3Decoder>(1024);
        m_position = 0;
        return m_decoder->Valid() && m_decoder->Feed(m_bytes->data(), m_bytes->size());
    }

    std::shared_ptr<const std::vector<std::uint8_t>> m_bytes;
    std::unique_ptr<Mp3Decoder> m_decoder;
    std::uint32_t m_rate = 0;
    std::uint32_t m_channels = 0;
    std::uint64_t m_position = 0;
};

} // namespace

std::unique_ptr<AudioSource> OpenMp3Source(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
{
    if (!bytes || !LooksLikeMp3(bytes->data(), bytes->size()))
        return nullptr;
    auto source = std::make_unique<Mp3MemorySource>(std::move(bytes));
    if (!source->Open())
        return nullptr;
    return source;
}

} // namespace qvx::audio
