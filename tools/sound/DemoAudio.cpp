/*
 * Synthesises sounds as interleaved float samples and turns them into file bytes in memory. WAV
 * files, tracker modules and ZIP archives are laid out byte by byte, while Ogg, FLAC and MP3 go
 * through libsndfile, which writes into a growing string. The generators fill a Pcm and the
 * encoders read it; Melody is built on Tone, and DemoModule on MakeModule. The byte helpers shift
 * values apart, so the layouts don't depend on the host's byte order.
 */
#include "DemoAudio.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qvx::demoaudio {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Low byte first, as WAV and ZIP want; bits above the lowest 16 are dropped.
void Put16(std::string& out, unsigned v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

void Put32(std::string& out, unsigned long v)
{
    Put16(out, unsigned(v & 0xFFFF));
    Put16(out, unsigned((v >> 16) & 0xFFFF));
}

// High byte first, the order the module's sample headers use.
void PutBE16(std::string& out, unsigned v)
{
    out.push_back(char((v >> 8) & 0xFF));
    out.push_back(char(v & 0xFF));
}

// Gain for frame i of n: it climbs linearly from 0 over fade frames and comes down to 1/fade on
// the last one. With n = 100 and fade = 10, frame 5 gives 0.5, frame 90 gives 1 and frame 99 gives
// 0.1.
float Envelope(std::size_t i, std::size_t n, std::size_t fade)
{
    // Keeps the two ramps from overlapping in a very short sound. With n below 2 the fade becomes
    // 0, and the next test then avoids a division by zero.
    fade = std::min(fade, n / 2);
    if (fade == 0)
        return 1.0f;
    if (i < fade)
        return float(i) / float(fade);
    if (i + fade >= n)
        return float(n - i) / float(fade);
    return 1.0f;
}

// A growing memory file for libsndfile's writer.
struct MemoryOut {
    std::string bytes;
    sf_count_t pos = 0;
};

sf_count_t OutLength(void* user) { return sf_count_t(static_cast<MemoryOut*>(user)->bytes.size()); }
// The target may lie past the end; the next write then grows bytes, with zeros filling the gap.
sf_count_t OutSeek(sf_count_t offset, int whence, void* user)
{
    auto* m = static_cast<MemoryOut*>(user);
    sf_count_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->pos + offset : sf_count_t(m->bytes.size()) + offset;
    if (target < 0)
        return -1;
    m->pos = target;
    return m->pos;
}
sf_count_t OutRead(void* ptr, sf_count_t count, void* user)
{
    auto* m = static_cast<MemoryOut*>(user);
    // After a seek past the end the difference is negative, and the clamp turns that into a read
    // of 0 bytes.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, sf_count_t(m->bytes.size()) - m->pos));
    if (n > 0)
        std::memcpy(ptr, m->bytes.data() + m->pos, size_t(n));
    m->pos += n;
    return n;
}
sf_count_t OutWrite(const void* ptr, sf_count_t count, void* user)
{
    auto* m = static_cast<MemoryOut*>(user);
    const auto end = std::size_t(m->pos + count);
    // Grows only when the write passes the end: an encoder that seeks back to patch its header
    // must overwrite in place and keep the tail.
    if (m->bytes.size() < end)
        m->bytes.resize(end);
    std::memcpy(&m->bytes[std::size_t(m->pos)], ptr, std::size_t(count));
    m->pos += count;
    return count;
}
sf_count_t OutTell(void* user) { return static_cast<MemoryOut*>(user)->pos; }

std::string Encode(const Pcm& pcm, int format)
{
    MemoryOut out;
    SF_VIRTUAL_IO vio{OutLength, OutSeek, OutRead, OutWrite, OutTell};
    SF_INFO info{};
    info.samplerate = pcm.rate;
    info.channels = pcm.channels;
    info.format = format;
    SNDFILE* snd = sf_open_virtual(&vio, SFM_WRITE, &info, &out);
    if (!snd)
        return {};
    const sf_count_t frames = sf_count_t(pcm.Frames());
    const bool ok = sf_writef_float(snd, pcm.samples.data(), frames) == frames;
    // Closing flushes the encoder's last data through OutWrite, so out.bytes is complete only
    // after this call.
    sf_close(snd);
    return ok ? out.bytes : std::string();
}

// The bitwise, reflected CRC-32 that ZIP entries carry.
std::uint32_t Crc32(const std::string& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace

Pcm Tone(double hz, int ms, int rate, int channels, float amplitude)
{
    Pcm pcm;
    pcm.rate = rate;
    pcm.channels = channels;
    // Rounds down to whole frames: 30 ms at 22050 Hz gives 661.
    const std::size_t n = std::size_t(rate) * std::size_t(ms) / 1000;
    pcm.samples.resize(n * std::size_t(channels));
    for (std::size_t i = 0; i < n; ++i) {
        // rate / 200 makes each fade 5 ms long, 110 frames at 22050 Hz.
        const float v = amplitude * Envelope(i, n, std::size_t(rate) / 200) * float(std::sin(2 * kPi * hz * double(i) / rate));
        for (int c = 0; c < channels; ++c)
            pcm.samples[i * std::size_t(channels) + std::size_t(c)] = v;
    }
    return pcm;
}

Pcm Sweep(double fromHz, double toHz, int ms, int rate, float amplitude)
{
    Pcm pcm;
    pcm.rate = rate;
    const std::size_t n = std::size_t(rate) * std::size_t(ms) / 1000;
    pcm.samples.resize(n);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double hz = fromHz + (toHz - fromHz) * double(i) / double(n);
        // The phase is summed step by step because the pitch changes. Putting the current hz into
        // sin(2 * pi * hz * t) would make the glide go twice as far as asked.
        phase += 2 * kPi * hz / rate;
        pcm.samples[i] = amplitude * Envelope(i, n, std::size_t(rate) / 200) * float(std::sin(phase));
    }
    return pcm;
}

Pcm NoiseBurst(int ms, int rate, float amplitude, std::uint32_t seed)
{
    Pcm pcm;
    pcm.rate = rate;
    const std::size_t n = std::size_t(rate) * std::size_t(ms) / 1000;
    pcm.samples.resize(n);
    // Seeds 0 and 1 therefore give the same noise.
    std::uint32_t state = seed ? seed : 1;
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so a seed gives the same sequence on each run.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits of state, centred on zero and scaled to run from -1 to just below 1.
        const float white = float(int32_t(state >> 8) - (1 << 23)) / float(1 << 23);
        // Falls from 1 to about e^-5, under one percent, whatever the length.
        const float decay = float(std::exp(-5.0 * double(i) / double(n)));
        pcm.samples[i] = amplitude * decay * white * Envelope(i, n, 32);
    }
    return pcm;
}

Pcm Constant(float value, int frames, int rate, int channels)
{
    Pcm pcm;
    pcm.rate = rate;
    pcm.channels = channels;
    pcm.samples.assign(std::size_t(frames) * std::size_t(channels), value);
    return pcm;
}

Pcm Melody(const std::vector<double>& hz, int noteMs, int rate, int channels, float amplitude)
{
    Pcm pcm;
    pcm.rate = rate;
    pcm.channels = channels;
    // Each note brings its own fades from Tone, so the joins lie near silence and don't click.
    for (double h : hz) {
        const Pcm note = Tone(h, noteMs, rate, channels, amplitude);
        pcm.samples.insert(pcm.samples.end(), note.samples.begin(), note.samples.end());
    }
    return pcm;
}

std::string EncodeWav(const Pcm& pcm)
{
    const std::size_t dataBytes = pcm.samples.size() * 2;
    std::string out = "RIFF";
    // The RIFF size leaves out the 8 bytes up to and including itself: the header is 44 bytes, so
    // 36 of them plus the data are counted.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, unsigned(pcm.channels));
    Put32(out, static_cast<unsigned long>(pcm.rate));
    Put32(out, static_cast<unsigned long>(pcm.rate) * unsigned(pcm.channels) * 2);
    Put16(out, unsigned(pcm.channels) * 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (float v : pcm.samples) {
        // Without the clamp a sample of 2.0 would become 65534, which reads back as -2 in 16 bits.
        const long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        Put16(out, unsigned(s) & 0xFFFF);
    }
    return out;
}

std::string EncodeOgg(const Pcm& pcm) { return Encode(pcm, SF_FORMAT_OGG | SF_FORMAT_VORBIS); }
std::string EncodeFlac(const Pcm& pcm) { return Encode(pcm, SF_FORMAT_FLAC | SF_FORMAT_PCM_16); }
std::string EncodeMp3(const Pcm& pcm) { return Encode(pcm, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III); }

std::string MakeModule(const std::string& title, const std::vector<std::vector<ModuleRow>>& patterns, int speed)
{
    // The instrument: one cycle of a soft square-ish wave, 32 bytes, looped.
    std::string sample;
    // The sum peaks at 60 + 30, so values stay within -90 to 90 and fit a signed 8-bit sample.
    for (int i = 0; i < 32; ++i)
        sample.push_back(char(int(std::lround(std::sin(2 * kPi * i / 32.0) * 60 + (i < 16 ? 30 : -30)))));

    std::string out = title.substr(0, 20);
    out.resize(20, '\0');
    // The format has 31 sample headers of 30 bytes each, and only the first is in use here.
    // Lengths count 16-bit words, so the 32-byte wave is stored as 16.
    for (int s = 0; s < 31; ++s) {
        std::string name = s == 0 ? "lead" : "";
        name.resize(22, '\0');
        out += name;
        const unsigned words = s == 0 ? unsigned(sample.size() / 2) : 0;
        PutBE16(out, words);
        out.push_back(0);                 // finetune
        out.push_back(char(s == 0 ? 64 : 0)); // volume
        PutBE16(out, 0);                  // loop start
        PutBE16(out, s == 0 ? words : 1); // loop length
    }
    // The song length. The order table then plays each pattern once, in sequence; it has 128
    // slots, so patterns must hold no more than that.
    out.push_back(char(patterns.size()));
    out.push_back(127);
    std::string orders(128, '\0');
    for (std::size_t i = 0; i < patterns.size(); ++i)
        orders[i] = char(i);
    out += orders;
    out += "M.K.";
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        // A pattern is a fixed 64 rows of 4 channels at 4 bytes, 1024 in all, so missing rows and
        // notes are written as empty cells.
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < 4; ++ch) {
                ModuleNote note;
                if (std::size_t(row) < patterns[p].size() && std::size_t(ch) < patterns[p][std::size_t(row)].size())
                    note = patterns[p][std::size_t(row)][std::size_t(ch)];
                int effect = 0;
                int param = 0;
                // A cell holds one effect. In the very first one it is the speed, so a note there
                // sounds at the instrument's volume of 64 instead of its own.
                if (row == 0 && ch == 0 && p == 0) {
                    effect = 0xF; // set speed
                    param = speed;
                } else if (note.period != 0) {
                    effect = 0xC; // set volume
                    param = std::clamp(note.volume, 0, 64);
                }
                const int instrument = note.period != 0 ? 1 : 0;
                // The instrument number is split over bytes one and three, around the 12-bit
                // period. Period 428 (0x1AC) at volume 48 becomes 01 AC 1C 30.
                out.push_back(char((instrument & 0xF0) | ((note.period >> 8) & 0x0F)));
                out.push_back(char(note.period & 0xFF));
                out.push_back(char(((instrument & 0x0F) << 4) | effect));
                out.push_back(char(param));
            }
        }
    }
    out += sample;
    return out;
}

std::string DemoModule(const std::string& title, int transpose)
{
    // ProTracker periods of one octave, C to B.
    static const int kPeriods[] = {428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226};
    // Folds the note into the one-octave table, then halves the period for each octave up or
    // doubles it for each one down. Semitone 14 with transpose 5 is 19, so entry 7 one octave up:
    // 285 >> 1 = 142. Semitone -12 without transpose gives 428 << 1 = 856.
    auto period = [transpose](int semitone) {
        int s = semitone + transpose;
        int octaveShift = 0;
        while (s >= 12) {
            s -= 12;
            ++octaveShift;
        }
        while (s < 0) {
            s += 12;
            --octaveShift;
        }
        return octaveShift >= 0 ? kPeriods[s] >> octaveShift : kPeriods[s] << -octaveShift;
    };
    // One entry for every four rows, so 16 entries fill the 64 rows of a pattern.
    const int melodyA[] = {0, 4, 7, 12, 7, 4, 0, 4, 5, 9, 12, 9, 7, 4, 2, 0};
    const int melodyB[] = {2, 5, 9, 14, 9, 5, 2, 5, 4, 7, 11, 7, 4, 7, 12, 0};
    std::vector<std::vector<ModuleRow>> patterns(2);
    for (int p = 0; p < 2; ++p) {
        const int* melody = p == 0 ? melodyA : melodyB;
        for (int row = 0; row < 64; ++row) {
            ModuleRow r(4);
            if (row % 4 == 0)
                r[0] = {period(melody[row / 4]), 48};
            // A bass note an octave below the lead, once every four lead notes.
            if (row % 16 == 0)
                r[1] = {period(melody[row / 4] - 12) , 40};
            // A quieter note seven semitones above the lead, on every second lead note.
            if (row % 8 == 4)
                r[2] = {period(melody[row / 4] + 7), 24};
            patterns[std::size_t(p)].push_back(r);
        }
    }
    return MakeModule(title, patterns, 4);
}

std::string MakeStoredZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out;
    std::string central;
    for (const auto& [name, data] : entries) {
        // The central record must point at this entry's local header, so the offset is taken
        // before that header is appended.
        const auto offset = static_cast<unsigned long>(out.size());
        const std::uint32_t crc = Crc32(data);
        // Writes the local header or the central record: they share the middle fields and the
        // name, and the central one adds fields of its own.
        auto header = [&](std::string& to, bool isCentral) {
            Put32(to, isCentral ? 0x02014B50ul : 0x04034B50ul);
            if (isCentral)
                Put16(to, 20); // made by
            Put16(to, 10);     // needed to extract
            Put16(to, 0);      // flags
            Put16(to, 0);      // stored
            Put16(to, 0);      // time
            Put16(to, 0x21);   // date: 1980-01-01
            Put32(to, crc);
            // Compressed and plain size are equal, because entries are stored as they are.
            Put32(to, data.size());
            Put32(to, data.size());
            Put16(to, unsigned(name.size()));
            Put16(to, 0); // extra
            if (isCentral) {
                Put16(to, 0); // comment
                Put16(to, 0); // disk
                Put16(to, 0); // internal attributes
                Put32(to, 0); // external attributes
                Put32(to, offset);
            }
            to += name;
        };
        header(out, false);
        out += data;
        header(central, true);
    }
    // Taken before the directory is appended, since the end record must give where it starts.
    const auto centralOffset = static_cast<unsigned long>(out.size());
    out += central;
    Put32(out, 0x06054B50ul);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, unsigned(entries.size()));
    Put16(out, unsigned(entries.size()));
    Put32(out, central.size());
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

} // namespace qvx::demoaudio
