/*
 * Plays an http or https stream while it is still downloading. A download thread runs curl,
 * separates titles from audio and fills m_compressed; a decode thread turns that into stereo
 * floats in m_pcm; Read takes them out for the mixer. One mutex guards the buffers and flags, and
 * one condition variable announces their changes. Both buffers are bounded: a full m_pcm holds up
 * decoding, which lets m_compressed fill and pauses the download. Connect starts the threads and
 * waits for the format; Abort makes them end, and the destructor joins them.
 */
#include "platform/audio/UrlStream.h"

#include "platform/audio/Engine.h"
#include "platform/audio/IcyDemuxer.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/StereoFrames.h"

#include <curl/curl.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace qvx::audio {
namespace {

using Clock = std::chrono::steady_clock;

// Compressed bytes waiting for the decoder; the download pauses beyond this.
constexpr std::size_t kMaxCompressed = 512 * 1024;
// Decoded seconds kept ahead of the mixer.
constexpr std::size_t kPcmSeconds = 2;
// A stream joined midway may start with junk before its first frame.
constexpr long kStreamResync = 32 * 1024;
// Bytes of a stream in which an MP3 frame must appear.
constexpr std::size_t kFormatSearchBytes = 64 * 1024;

void CurlGlobalInitOnce()
{
    // Connects may run on several threads at once; call_once makes the others wait until the first
    // has finished the set-up.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(const char* text, std::size_t size, const char* prefix)
{
    // The prefix must be given in lower case, as only the text is converted.
    const std::size_t n = std::strlen(prefix);
    if (size < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

class UrlSource final : public AudioSource, public UrlConnect {
public:
    UrlSource(std::string url, DWORD timeoutMs, DOWNLOADPROC proc, void* user)
        : m_url(std::move(url)), m_timeoutMs(timeoutMs), m_proc(proc), m_user(user)
    {
    }

    ~UrlSource() override
    {
        // The flag must be set before the joins, or they could wait for threads that are still
        // streaming. As the download thread also runs m_proc, the source must not be destroyed
        // from that procedure.
        Abort();
        if (m_download.joinable())
            m_download.join();
        if (m_decode.joinable())
            m_decode.join();
    }

    // Runs on the caller's thread: BASS_OK once the format is known, else
    // the reason there is none (aborted, timed out, or the download's error).
    int Connect()
    {
        CurlGlobalInitOnce();
        m_download = std::thread([this] { DownloadLoop(); });
        m_decode = std::thread([this] { DecodeLoop(); });
        std::unique_lock<std::mutex> lock(m_mutex);
        // One deadline covers everything up to the first decoded frames: name lookup, connecting,
        // redirects and format search.
        const auto deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
        m_changed.wait_until(lock, deadline, [this] { return m_rate != 0 || m_failed || m_aborted; });
        // Asked first, so a stream whose format was found counts as connected even if an error
        // came right behind it.
        if (m_rate != 0)
            return BASS_OK;
        const int error = m_aborted ? BASS_ERROR_NONET : m_failed ? m_error : BASS_ERROR_TIMEOUT;
        // Abort takes the same mutex, so it has to be free by then.
        lock.unlock();
        Abort();
        return error;
    }

    void Abort() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_aborted = true;
            // Cuts short the wait in curl_multi_poll, so the download thread notices the flag at
            // once.
            if (m_multi)
                curl_multi_wakeup(m_multi);
        }
        m_changed.notify_all();
    }

    std::uint32_t Rate() const override { return m_rate; }
    std::uint32_t Channels() const override { return m_channels; }

    std::size_t Read(float* stereo, std::size_t frames) override
    {
        std::size_t got = 0;
        bool finished = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // m_pcm holds two floats per frame: 400 floats are 200 frames. A request for 512 then
            // gets these 200 and 312 frames of silence, and m_position moves by 200 only.
            got = std::min(frames, m_pcm.size() / 2);
            std::copy_n(m_pcm.begin(), 2 * got, stereo);
            m_pcm.erase(m_pcm.begin(), m_pcm.begin() + static_cast<std::ptrdiff_t>(2 * got));
            // Read under the same lock as the buffer, so frames pushed just before the end cannot
            // be missed.
            finished = m_decodeDone;
            m_stalled = got < frames && !finished;
            m_position += got;
        }
        // There is room in m_pcm again, which the decode thread may be waiting for.
        m_changed.notify_all();
        if (got < frames && !finished) {
            // Waiting for the network: keep time with silence.
            std::fill(stereo + 2 * got, stereo + 2 * frames, 0.0f);
            return frames;
        }
        // Fewer frames than asked for are returned only after decoding has ended, so a short count
        // means the end of the stream.
        return got;
    }

    // A live download cannot be rewound; only a seek to the start before anything was played
    // succeeds.
    bool Seek(std::uint64_t position) override { return position == 0 && m_position == 0; }
    std::uint64_t Tell() const override { return m_position; }
    bool Stalled() const override { return m_stalled; }

    std::string Meta()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_meta;
    }

private:
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* self = static_cast<UrlSource*>(user);
        const std::size_t n = size * count;
        if (StartsWithNoCase(data, n, "http/") || StartsWithNoCase(data, n, "icy "))
            self->m_icy.SetInterval(0); // a new response (after a redirect) starts over
        else if (StartsWithNoCase(data, n, "icy-metaint:"))
            self->m_icy.SetInterval(std::strtoul(std::string(data + 12, n - 12).c_str(), nullptr, 10));
        return n;
    }

    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* self = static_cast<UrlSource*>(user);
        const std::size_t n = size * count;
        std::unique_lock<std::mutex> lock(self->m_mutex);
        if (self->m_aborted)
            return 0;
        // This test has to come before the demuxer sees the bytes: curl keeps a paused chunk and
        // delivers it again, and pushing it twice would upset the title count. With 520000 bytes
        // waiting, a chunk of 16384 would pass 524288 and pauses.
        if (self->m_compressed.size() + n > kMaxCompressed) {
            self->m_paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        self->m_lastData = Clock::now();
        std::string audio;
        std::string meta;
        self->m_icy.Push(reinterpret_cast<const std::uint8_t*>(data), n, audio, meta);
        self->m_compressed.insert(self->m_compressed.end(), audio.begin(), audio.end());
        if (!meta.empty())
            self->m_meta = meta;
        // The procedure runs without the lock, so it can take its time without holding up the
        // mixer. It gets the audio bytes only, with the titles removed.
        lock.unlock();
        self->m_changed.notify_all();
        if (self->m_proc && !audio.empty())
            self->m_proc(audio.data(), static_cast<DWORD>(audio.size()), self->m_user);
        return n;
    }

    void Fail(int error)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The first error is kept; later ones are often just its consequences.
            if (!m_failed) {
                m_failed = true;
                m_error = error;
            }
        }
        m_changed.notify_all();
    }

    void DownloadLoop()
    {
        CURL* easy = curl_easy_init();
        CURLM* multi = curl_multi_init();
        curl_slist* headers = curl_slist_append(nullptr, "Icy-MetaData: 1");
        if (!easy || !multi) {
            Fail(BASS_ERROR_MEM);
        } else {
            curl_easy_setopt(easy, CURLOPT_URL, m_url.c_str());
            // The redirect list is set as well, so a server cannot send the download on to another
            // kind of address.
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
            // Keeps curl from using signals for its timeouts, which do not mix with threads.
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            // An HTTP status of 400 or more becomes an error instead of an error page for the
            // decoder.
            curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeoutMs));
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quorvexallin");
            curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &UrlSource::OnHeader);
            curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &UrlSource::OnData);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
            curl_multi_add_handle(multi, easy);
            SetMulti(multi);
            RunTransfer(multi, easy);
            // Must come before the clean-up below, so that Abort finds null and not a handle that
            // is being freed.
            SetMulti(nullptr);
            curl_multi_remove_handle(multi, easy);
        }
        curl_slist_free_all(headers);
        if (multi)
            curl_multi_cleanup(multi);
        if (easy)
            curl_easy_cleanup(easy);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set after any Fail above, so a decoder that sees the end of the download sees the
            // error too.
            m_downloadDone = true;
        }
        m_changed.notify_all();
        // A null pointer with length 0 marks the end, also after an error or an abort. It comes
        // from the download thread and may arrive before Connect returns.
        if (m_proc)
            m_proc(nullptr, 0, m_user);
    }

    void SetMulti(CURLM* multi)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_multi = multi;
    }

    void RunTransfer(CURLM* multi, CURL* easy)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastData = Clock::now();
        }
        const auto stallLimit = std::chrono::milliseconds(m_timeoutMs);
        for (;;) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            // Results are collected before the running count is looked at, or the error of a
            // transfer that just ended would be lost.
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg == CURLMSG_DONE && msg->data.result != CURLE_OK)
                    Fail(msg->data.result == CURLE_OPERATION_TIMEDOUT ? BASS_ERROR_TIMEOUT : BASS_ERROR_FILEOPEN);
            }
            if (running == 0)
                return;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (m_aborted)
                    return;
                // Resuming only below half, 262144 bytes, keeps the transfer from switching
                // between pause and run at every chunk.
                if (m_paused && m_compressed.size() < kMaxCompressed / 2) {
                    m_paused = false;
                    // The time spent paused must not count as silence from the server.
                    m_lastData = Clock::now();
                    // curl_easy_pause may call OnData before it returns, and OnData locks the same
                    // mutex.
                    lock.unlock();
                    curl_easy_pause(easy, CURLPAUSE_CONT);
                    continue;
                }
                // A server that accepted and then went quiet.
                if (!m_paused && Clock::now() - m_lastData > stallLimit) {
                    lock.unlock();
                    Fail(BASS_ERROR_TIMEOUT);
                    return;
                }
            }
            // At most 50 ms per wait, because the checks for a drained buffer and a silent server
            // are made only in this loop.
            curl_multi_poll(multi, nullptr, 0, 50, nullptr);
        }
    }

    // Picks the decoder by the stream's first bytes: Ogg pages or MPEG audio.
    void DecodeLoop()
    {
        bool ogg = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Four bytes are needed to tell the formats apart. They are only looked at, so the
            // chosen decoder still gets them; a download that ends sooner goes to the MP3 decoder.
            m_changed.wait(lock, [this] { return m_aborted || m_failed || m_downloadDone || m_compressed.size() >= 4; });
            ogg = m_compressed.size() >= 4 && m_compressed[0] == 'O' && m_compressed[1] == 'g' && m_compressed[2] == 'g' &&
                  m_compressed[3] == 'S';
        }
        if (ogg)
            DecodeVorbis();
        else
            DecodeMp3();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Decoding ended without a format and without another error: Connect must still get an
            // answer.
            if (m_rate == 0 && !m_failed && !m_aborted) {
                m_failed = true;
                m_error = BASS_ERROR_FILEFORM;
            }
            m_decodeDone = true;
        }
        m_changed.notify_all();
    }

    // The caller holds m_mutex. At 44100 Hz the limit is 2 * 44100 * 2 = 176400 floats. It is
    // tested before a batch is decoded, so the buffer can go over it by that batch.
    bool PcmRoom() const { return m_rate == 0 || m_pcm.size() < kPcmSeconds * m_rate * 2; }

    // Waits until the decoded buffer has room; false when the stream is over.
    bool WaitForPcmRoom()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_aborted || m_failed || PcmRoom(); });
        return !m_aborted && !m_failed;
    }

    // Up to size compressed bytes, waiting for them; 0 at the end of the stream.
    std::size_t TakeCompressed(std::uint8_t* out, std::size_t size)
    {
        std::size_t take = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The end of the download alone does not give 0: bytes still waiting are handed out
            // first.
            m_changed.wait(lock, [this] { return m_aborted || m_failed || m_downloadDone || !m_compressed.empty(); });
            if (m_aborted || m_failed)
                return 0;
            take = std::min(size, m_compressed.size());
            std::copy_n(m_compressed.begin(), take, out);
            m_compressed.erase(m_compressed.begin(), m_compressed.begin() + static_cast<std::ptrdiff_t>(take));
        }
        m_changed.notify_all();
        return take;
    }

    // Hands decoded frames to the mixer's side. A stream that changes its
    // rate midway cannot go on at the old one: false.
    bool PushFrames(const float* stereo, std::size_t frames, std::uint32_t rate, std::uint32_t channels)
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The first frames fix the rate and wake Connect. A new channel count is no obstacle
            // here, since the samples are stereo by now.
            if (m_rate == 0) {
                m_rate = rate;
                m_channels = channels;
            } else if (rate != m_rate) {
                // Fail locks the mutex itself.
                lock.unlock();
                Fail(BASS_ERROR_FILEFORM);
                return false;
            }
            m_pcm.insert(m_pcm.end(), stereo, stereo + 2 * frames);
        }
        m_changed.notify_all();
        return true;
    }

    void DecodeMp3()
    {
        Mp3Decoder decoder(kStreamResync);
        std::size_t fed = 0;
        std::vector<std::uint8_t> chunk(4096);
        std::vector<float> frames(2 * 1152);
        while (WaitForPcmRoom()) {
            const std::size_t got = TakeCompressed(chunk.data(), chunk.size());
            if (got == 0)
                return; // everything arrived and was decoded
            fed += got;
            if (!decoder.Feed(chunk.data(), got)) {
                Fail(BASS_ERROR_FILEFORM);
                return;
            }
            for (;;) {
                std::size_t produced = 0;
                const Mp3Decoder::Status status = decoder.Decode(frames.data(), frames.size() / 2, &produced);
                if (status == Mp3Decoder::Status::Failed) {
                    Fail(BASS_ERROR_FILEFORM);
                    return;
                }
                // The count decides, not the status, because Frames can come with none produced.
                // The decoder then needs the next chunk.
                if (produced == 0)
                    break;
                if (!PushFrames(frames.data(), produced, decoder.Rate(), decoder.Channels()))
                    return;
            }
            // With full chunks of 4096 bytes, 16 of them reach exactly 65536 and are still
            // allowed; the 17th without a format ends the search.
            if (!decoder.HasFormat() && fed > kFormatSearchBytes) {
                Fail(BASS_ERROR_FILEFORM);
                return;
            }
        }
    }

    static std::size_t VorbisRead(void* ptr, std::size_t size, std::size_t count, void* user)
    {
        // vorbisfile expects a count of items like fread's, so the bytes are divided by the item
        // size. 0 tells it that the stream has ended.
        return static_cast<UrlSource*>(user)->TakeCompressed(static_cast<std::uint8_t*>(ptr), size * count) /
               std::max<std::size_t>(size, 1);
    }

    void DecodeVorbis()
    {
        // No seek or tell: vorbisfile then treats the stream as unseekable.
        const ov_callbacks callbacks{&UrlSource::VorbisRead, nullptr, nullptr, nullptr};
        OggVorbis_File file;
        // Reads the Vorbis headers through VorbisRead, so it blocks this thread until they have
        // arrived or the stream ends.
        if (ov_open_callbacks(this, &file, nullptr, 0, callbacks) != 0) {
            Fail(BASS_ERROR_FILEFORM);
            return;
        }
        std::vector<float> stereo;
        int holes = 0;
        while (WaitForPcmRoom()) {
            float** planes = nullptr;
            int section = 0;
            const long got = ov_read_float(&file, &planes, 1024, &section);
            if (got == 0)
                break;
            if (got < 0) {
                // A gap in the pages; a stream of nothing but gaps is broken.
                if (++holes > 64) {
                    Fail(BASS_ERROR_FILEFORM);
                    break;
                }
                continue;
            }
            // Only gaps in a row count: the 65th without audio in between gives up.
            holes = 0;
            // Asked after every read, because a chained stream may start a new section with
            // another rate or channel count.
            const vorbis_info* info = ov_info(&file, -1);
            if (!info || !IsPlayableFormat(info->rate, info->channels)) {
                Fail(BASS_ERROR_FILEFORM);
                break;
            }
            stereo.resize(std::size_t(got) * 2);
            for (long i = 0; i < got; ++i) {
                // The library gives one array per channel; m_pcm wants left and right in turn.
                // Mono goes to both sides, and of more than two channels the first two are kept.
                stereo[std::size_t(2 * i)] = planes[0][i];
                stereo[std::size_t(2 * i + 1)] = info->channels > 1 ? planes[1][i] : planes[0][i];
            }
            if (!PushFrames(stereo.data(), std::size_t(got), std::uint32_t(info->rate), std::uint32_t(info->channels)))
                break;
        }
        // The loop's error exits use break and not return so that they pass here.
        ov_clear(&file);
    }

    const std::string m_url;
    const DWORD m_timeoutMs;
    DOWNLOADPROC m_proc;
    void* m_user;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_aborted = false;
    bool m_failed = false;
    int m_error = BASS_OK;
    bool m_paused = false;
    bool m_downloadDone = false;
    bool m_decodeDone = false;
    Clock::time_point m_lastData;
    std::deque<std::uint8_t> m_compressed;
    std::deque<float> m_pcm;
    IcyDemuxer m_icy; // download thread only
    std::string m_meta;
    std::atomic<std::uint32_t> m_rate{0};
    std::atomic<std::uint32_t> m_channels{0};
    std::atomic<bool> m_stalled{false};
    std::uint64_t m_position = 0; // mixer only
    CURLM* m_multi = nullptr; // guarded by m_mutex, so Abort never wakes a freed one
    std::thread m_download;
    std::thread m_decode;
};

} // namespace

UrlStreamResult OpenUrlStream(const std::string& url, DWORD timeoutMs, DOWNLOADPROC proc, void* user)
{
    UrlStreamResult result;
    const bool http = StartsWithNoCase(url.c_str(), url.size(), "http://") ||
                      StartsWithNoCase(url.c_str(), url.size(), "https://");
    if (!http) {
        result.error = BASS_ERROR_ILLPARAM;
        return result;
    }
    auto source = std::make_unique<UrlSource>(url, timeoutMs, proc, user);
    // Registered only while Connect waits, so that Engine::Free can abort it. It is removed before
    // the source is handed over or destroyed, so the engine never keeps a pointer to a dead one.
    Engine::Get().AddConnect(source.get());
    result.error = source->Connect();
    Engine::Get().RemoveConnect(source.get());
    if (result.error == BASS_OK)
        result.source = std::move(source);
    // After a failed connect the source still belongs to this function, so leaving it joins both
    // threads.
    return result;
}

std::string UrlStreamMeta(AudioSource& source)
{
    // Sources of other kinds have no titles and give an empty string.
    auto* url = dynamic_cast<UrlSource*>(&source);
    return url ? url->Meta() : std::string();
}

} // namespace qvx::audio
