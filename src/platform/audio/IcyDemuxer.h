#pragma once
// Internet radio servers asked for titles ("Icy-MetaData: 1") put a title
// block after every interval bytes of audio: one length byte (x16) and the
// text. The demuxer splits the two so the decoder sees audio only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qvx::audio {

class IcyDemuxer {
public:
    // 0: the server sends no title blocks; every byte is audio.
    void SetInterval(unsigned long interval)
    {
        m_interval = interval;
        m_audioLeft = interval;
        m_metaLeft = 0;
        m_inMeta = false;
        m_lengthPending = false;
    }

    // Appends the audio bytes of data to audio; a completed non-empty title
    // block replaces meta (its zero padding cut off).
    void Push(const std::uint8_t* data, std::size_t size, std::string& audio, std::string& meta)
    {
        while (size > 0) {
            if (m_interval == 0) {
                audio.append(reinterpret_cast<const char*>(data), size);
                return;
            }
            if (!m_inMeta) {
                const std::size_t n = std::min<std::size_t>(size, m_audioLeft);
                audio.append(reinterpret_cast<const char*>(data), n);
                data += n;
                size -= n;
                m_audioLeft -= n;
                if (m_audioLeft == 0) {
                    m_inMeta = true;
                    m_lengthPending = true;
                }
                continue;
            }
            if (m_lengthPending) {
                m_metaLeft = std::size_t(*data) * 16;
                ++data;
                --size;
                m_lengthPending = false;
                m_block.clear();
            } else {
                const std::size_t n = std::min(size, m_metaLeft);
                m_block.append(reinterpret_cast<const char*>(data), n);
                data += n;
                size -= n;
                m_metaLeft -= n;
            }
            if (m_metaLeft == 0) {
                const std::size_t end = m_block.find('\0');
                if (end != std::string::npos)
                    m_block.resize(end);
                if (!m_block.empty())
                    meta = m_block;
                m_inMeta = false;
                m_audioLeft = m_interval;
            }
        }
    }

private:
    unsigned long m_interval = 0;
    std::size_t m_audioLeft = 0;
    std::size_t m_metaLeft = 0;
    bool m_inMeta = false;
    bool m_lengthPending = false;
    std::string m_block;
};

} // namespace qvx::audio
