#pragma once
// The game's one sound manager: named sound effects (each a list of sample
// variants, one picked at random per play, with a repeat delay and a random
// pitch range) and named musics (playlists of tracker modules, streamed files
// and internet radio). Samples and modules come from the sound and music
// packs, else from "Data/Sounds/" and "Data/Musics/".
//
// Entered from the main thread, from the audio library's sync thread (the end
// of a streamed track starts the next one) and from the radio connect thread;
// one mutex guards the state, and no audio call made under it ever waits for
// either of those threads.
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Bass.h"

class TiXmlElement;

struct CSoundSample {
    HSAMPLE sample = 0;
    std::int32_t freqBase = 0;  // Hz; 0 keeps the sample's own frequency
    std::int32_t freqRange = 0; // Hz
    std::int32_t volume = -1;   // 0-100, -1 keeps the sample's
    std::int32_t maxPlaybacks = 2;
    std::uint32_t nextTime = 0; // earliest frame time of the next play
    std::uint32_t delay = 100;  // repeat delay, ms
};

enum MusicTrackKind : std::int32_t {
    kMusicTrackModule = 1,
    kMusicTrackStream = 2,
    kMusicTrackRadio = 4,
};

struct CMusicTrack {
    std::int32_t kind = kMusicTrackModule;
    HMUSIC module = 0;
    QWORD position = 0; // modules: order in the low word, row in the high word
    std::string file;   // streamed file name or radio URL
};

// What the manager takes from the running game, set at start-up.
struct SoundHooks {
    // g_frameTime, the millisecond clock of the latest frame; without it the
    // multimedia clock is read.
    DWORD (*frameTime)() = nullptr;
};
extern SoundHooks g_soundHooks;

class CSoundManager {
public:
    CSoundManager();
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Starts the audio library on the first output device at 44100 Hz; when
    // that fails, on the no-sound device (the game goes on silent) and E_FAIL.
    HRESULT Init(HWND window);
    // Restarts the output (after a device reset or reactivation).
    void Resume();
    // Stops the radio thread and frees the library; the destructor does it too.
    void Shutdown();

    // Reads a sound or music list; E_FAIL when the file does not load or has
    // no "root" element.
    HRESULT LoadFile(const char* path);
    void ReadXml(const TiXmlElement* root);

    // name exactly as stored (lower case); pan -100 to 100, or -101 for the
    // sample's own. The channel, or 0 when nothing played.
    HCHANNEL PlaySound(const char* name, int pan, bool loop);
    HCHANNEL PlaySound(const std::string& name, int pan, bool loop) { return PlaySound(name.c_str(), pan, loop); }
    // Starts the music's track for the current track counter; 0 for a name
    // that is not held (the music playing goes on) or a track that did not open.
    DWORD PlayMusic(const char* name);
    DWORD PlayMusic(const std::string& name) { return PlayMusic(name.c_str()); }
    void StopMusic();

    HSAMPLE GetSample(const std::string& file, int maxPlaybacks);
    HSAMPLE LoadSample(const std::string& file, int maxPlaybacks);
    HSAMPLE LoadPackSample(const std::string& file, int maxPlaybacks);
    HMUSIC GetModule(const std::string& file);
    HMUSIC LoadModule(const std::string& file);
    HMUSIC LoadPackModule(const std::string& file);
    HSTREAM OpenPackStream(const std::string& file);

    // The sync procedure of streamed tracks (on the library's sync thread).
    static void OnMusicTrackEnd(HSYNC sync, DWORD channel, DWORD data, void* user);

    // The channel of the music playing (what the game flow fades), or 0.
    DWORD GetCurrentChannel() const;
    std::string GetCurrentMusic() const;
    std::uint32_t GetTrackCounter() const;
    bool IsRadioConnecting() const;

private:
    using Lock = std::unique_lock<std::mutex>;

    // A copy of a folder or pack name, taken under the lock.
    std::string LockedCopy(const std::string& field) const
    {
        Lock lock(m_mutex);
        return field;
    }

    DWORD PlayMusicLocked(const std::string& name, Lock& lock);
    void StopCurrentLocked();
    void StartRadioLocked(const std::string& url);
    void RadioThreadProc();
    HSAMPLE LoadSampleFrom(const std::string& path, QWORD offset, DWORD length, int maxPlaybacks);
    HMUSIC LoadModuleFrom(const std::string& path, QWORD offset, DWORD length);
    void ReadSound(const TiXmlElement& element);
    void ReadMusic(const TiXmlElement& element);

    mutable std::mutex m_mutex;

    std::string soundsFolder = "Data/Sounds/";
    std::string musicsFolder = "Data/Musics/";
    std::string soundPack = "sounds.dat";
    std::string musicPack = "musics.dat";
    std::string currentMusic = "None";
    std::uint32_t trackCounter = 0x80000000u;
    DWORD currentChannel = 0;
    HSTREAM stream = 0;
    std::map<std::string, HSAMPLE> samples;
    std::map<std::string, HMUSIC> modules;
    std::map<std::string, std::vector<CSoundSample>> sounds;
    std::map<std::string, std::vector<CMusicTrack>> musics;

    // The radio: one connect thread at a time. Each music request bumps the
    // generation, so a connection that finishes after the player moved on is
    // dropped instead of replacing the newer music.
    std::string radioUrl;
    bool radioWanted = false;
    bool radioRunning = false;
    std::uint32_t radioGeneration = 0;
    std::thread radioThread;
    bool shuttingDown = false;
    bool initialised = false;
};
