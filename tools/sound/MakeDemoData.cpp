// Writes the demo sound data: the effects under Data/Sounds, the modules and
// streamed tracks under Data/Musics, and the two lists that name them.
// Usage: make_demo_sounds <data root>   (the game's working directory)
#include "DemoAudio.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace qvx::demoaudio;
namespace fs = std::filesystem;

constexpr int kRate = 22050;

// Ties a game sound to its sample file and generator. Rows may share a file, but only the first
// row's make is then run, so such rows should use the same generator.
struct Effect {
    const char* name;   // the sound name the game plays (lower case)
    const char* file;   // its sample file
    // Run only when the file is due to be written, so building the table synthesises nothing.
    std::function<Pcm()> make;
    // Pasted straight after the filename's closing quote, so it must be empty or begin with a
    // space.
    const char* extra;  // further Sample attributes
};

// Adds two sounds from a common start; the longer one sets the length. Samples are matched by
// index, so both need the same rate and channel count. The sum is not limited here, but EncodeWav
// clamps it.
Pcm Mix(const Pcm& a, const Pcm& b)
{
    Pcm out = a.Frames() >= b.Frames() ? a : b;
    const Pcm& other = a.Frames() >= b.Frames() ? b : a;
    // The shorter sound bounds the loop, and the rest of the longer one stays as it was. In
    // brick_dead the 120 ms tone covers the first 2646 of the noise's 3969 samples.
    for (std::size_t i = 0; i < other.samples.size(); ++i)
        out.samples[i] += other.samples[i];
    return out;
}

// The order here is also the order of the entries in sounds.xml. Where two sounds are mixed, their
// amplitudes add up to less than 1, so the clamp in EncodeWav does not cut them.
std::vector<Effect> Effects()
{
    return {
        {"click", "click.wav", [] { return Tone(1200, 30, kRate, 1, 0.5f); }, ""},
        {"mouse_in", "mouse_in.wav", [] { return Tone(900, 25, kRate, 1, 0.25f); }, " delay=\"60\""},
        {"mouse_out", "mouse_out.wav", [] { return Tone(700, 25, kRate, 1, 0.2f); }, " delay=\"60\""},
        {"test", "test.wav", [] { return Tone(660, 120, kRate, 1, 0.5f); }, ""},
        {"stat_show", "stat_show.wav", [] { return Melody({523, 659, 784}, 90, kRate, 1, 0.4f); }, ""},
        {"all_almaz_collected", "almaz.wav", [] { return Melody({784, 988, 1175, 1568}, 80, kRate, 1, 0.4f); }, ""},
        {"teleport", "teleport.wav", [] { return Sweep(300, 1500, 300, kRate, 0.4f); }, ""},
        {"ballrubbered", "rubber.wav", [] { return Sweep(500, 250, 200, kRate, 0.4f); }, ""},
        {"ballmagnited", "magnet.wav", [] { return Sweep(200, 400, 150, kRate, 0.4f); }, ""},
        {"explosion_ball", "explosion.wav", [] { return NoiseBurst(500, kRate, 0.7f, 7); }, " count=\"4\""},
        {"explosion", "explosion.wav", [] { return NoiseBurst(500, kRate, 0.7f, 7); }, " count=\"4\""},
        {"ballhitbat", "bathit.wav", [] { return Tone(330, 60, kRate, 1, 0.5f); },
         " count=\"3\" delay=\"50\" freqStart=\"0.95\" freqEnd=\"1.05\""},
        {"bat_dead", "bat_dead.wav", [] { return Sweep(600, 80, 700, kRate, 0.5f); }, ""},
        {"brick_cannon_shoot", "cannon.wav", [] { return Mix(NoiseBurst(200, kRate, 0.5f, 3), Tone(120, 200, kRate, 1, 0.4f)); }, ""},
        {"shoot", "shoot.wav", [] { return Sweep(1500, 400, 120, kRate, 0.35f); }, " count=\"4\" delay=\"40\""},
        {"laser", "laser.wav", [] { return Sweep(2000, 1000, 250, kRate, 0.3f); }, ""},
        {"atom_robot_drop", "robot_drop.wav", [] { return Sweep(800, 200, 400, kRate, 0.4f); }, ""},
        {"rock_dead", "rock_dead.wav", [] { return NoiseBurst(300, kRate, 0.6f, 11); }, " count=\"3\""},
        {"stole_brick", "stole.wav", [] { return Sweep(400, 1200, 250, kRate, 0.35f); }, ""},
        {"prize", "prize.wav", [] { return Melody({880, 1320}, 70, kRate, 1, 0.4f); }, ""},
        {"life", "life.wav", [] { return Melody({523, 784, 1046}, 100, kRate, 1, 0.4f); }, ""},
        {"brick_hit", "brick_hit.wav", [] { return Tone(520, 50, kRate, 1, 0.45f); },
         " count=\"4\" delay=\"30\" freqStart=\"0.9\" freqEnd=\"1.1\""},
        {"brick_dead", "brick_dead.wav", [] { return Mix(NoiseBurst(180, kRate, 0.4f, 5), Tone(260, 120, kRate, 1, 0.3f)); },
         " count=\"4\" delay=\"30\" freqStart=\"0.9\" freqEnd=\"1.1\""},
        {"metal_hit", "metal_hit.wav", [] { return Mix(Tone(1400, 80, kRate, 1, 0.3f), Tone(2100, 80, kRate, 1, 0.2f)); },
         " count=\"4\" delay=\"30\""},
        {"glass_dead", "glass_dead.wav", [] { return NoiseBurst(250, kRate, 0.4f, 17); }, " count=\"3\""},
        {"wood_hit", "wood_hit.wav", [] { return Tone(220, 40, kRate, 1, 0.5f); }, " count=\"4\" delay=\"30\""},
        {"engine_loop", "engine_loop.wav", [] { return Tone(110, 500, kRate, 1, 0.3f); }, " count=\"4\" delay=\"0\""},
    };
}

bool WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    // Binary mode keeps newline bytes inside samples from being translated on platforms that do
    // so. If the open fails, the write does nothing and the stream reports false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

// Returns 2 for wrong arguments and 1 when encoding or writing fails. A failed write does not end
// the run, but failed OGG encoding does, after the sounds and modules have been handled.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data root>\n", argv[0]);
        return 2;
    }
    const fs::path data = fs::path(argv[1]) / "data";
    bool ok = true;

    std::string sounds = "<root>\n";
    std::vector<std::string> written;
    for (const Effect& effect : Effects()) {
        // Compares file names by content, so explosion.wav is written once although two sounds use
        // it.
        if (std::find(written.begin(), written.end(), effect.file) == written.end()) {
            // WriteBytes stands left of && so that it runs even when ok is already false. The
            // other way round, the first failure would skip every later file.
            ok = WriteBytes(data / "sounds" / effect.file, EncodeWav(effect.make())) && ok;
            written.push_back(effect.file);
        }
        // Added for every effect, including those whose file was already written, since the game
        // looks sounds up by name.
        sounds += std::string("  <Sound name=\"") + effect.name + "\">\n    <Sample filename=\"" + effect.file + "\"" +
                  effect.extra + "/>\n  </Sound>\n";
    }
    sounds += "</root>\n";
    ok = WriteBytes(data / "xml" / "sounds.xml", sounds) && ok;

    ok = WriteBytes(data / "musics" / "intro.mod", DemoModule("intro", 0)) && ok;
    // The same tune five semitones higher: its first note has period 320 instead of 428.
    ok = WriteBytes(data / "musics" / "game.mod", DemoModule("game", 5)) && ok;
    // Twelve notes of 400 ms make each theme 4.8 seconds long.
    const Pcm themeA = Melody({392, 440, 494, 523, 494, 440, 392, 330, 349, 392, 440, 392}, 400, kRate, 1, 0.35f);
    const Pcm themeB = Melody({523, 494, 440, 392, 440, 494, 523, 587, 523, 494, 440, 523}, 400, kRate, 1, 0.35f);
    const std::string oggA = EncodeOgg(themeA);
    const std::string oggB = EncodeOgg(themeB);
    // Encode returns an empty string on failure. Testing both before writing either keeps empty
    // tracks off the disk.
    if (oggA.empty() || oggB.empty()) {
        std::fprintf(stderr, "OGG encoding failed\n");
        return 1;
    }
    ok = WriteBytes(data / "musics" / "menu_a.ogg", oggA) && ok;
    ok = WriteBytes(data / "musics" / "menu_b.ogg", oggB) && ok;
    // File names here must match those written above. Music names can share files, as "Menu" and
    // "Mixed" do with menu_b.ogg. "Radio" has no file and needs a stream server running on this
    // machine.
    const std::string musics =
        "<root>\n"
        "  <Music name=\"Intro\">\n    <Module filename=\"intro.mod\" pos=\"0\"/>\n  </Music>\n"
        "  <Music name=\"Menu\">\n    <Stream filename=\"menu_a.ogg\"/>\n    <Stream filename=\"menu_b.ogg\"/>\n  </Music>\n"
        "  <Music name=\"Game\">\n    <Module filename=\"game.mod\"/>\n  </Music>\n"
        "  <Music name=\"Mixed\">\n    <Stream filename=\"menu_b.ogg\"/>\n    <Module filename=\"game.mod\"/>\n  </Music>\n"
        "  <Music name=\"Radio\">\n    <Radio url=\"http://127.0.0.1:8000/stream\"/>\n  </Music>\n"
        "</root>\n";
    ok = WriteBytes(data / "xml" / "musics.xml", musics) && ok;
    if (!ok) {
        std::fprintf(stderr, "could not write the demo sound data under %s\n", data.string().c_str());
        return 1;
    }
    std::printf("demo sounds written under %s\n", data.string().c_str());
    return 0;
}
