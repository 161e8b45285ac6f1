// Reading the sound and music lists, and loading samples, modules and
// streams from the packs or the loose folders.
#include "sound/CSoundManager.h"

#include "foundation/CZIPFile.h"
#include "foundation/StringUtils.h"
#include "foundation/XmlGuard.h"
#include "platform/runtime/FileSystem.h"

#include <tinyxml.h>

#include <strings.h>

namespace {

// The compare ignores case, so "Sound" and "sound" in a list are the same element.
bool NameIs(const TiXmlElement& element, const char* name) { return strcasecmp(element.Value(), name) == 0; }

// A missing attribute and one that is not a number both give the fallback, so a bad value in a
// list never stops the reading.
int IntAttribute(const TiXmlElement& element, const char* name, int fallback)
{
    int value = fallback;
    return element.QueryIntAttribute(name, &value) == TIXML_SUCCESS ? value : fallback;
}

double DoubleAttribute(const TiXmlElement& element, const char* name, double fallback)
{
    double value = fallback;
    return element.QueryDoubleAttribute(name, &value) == TIXML_SUCCESS ? value : fallback;
}

// A whole Hz value of a product, kept inside int32 whatever the file says.
std::int32_t ToHz(double value)
{
    // The test is written negated so that NaN, which fails both comparisons, also ends at 0;
    // casting such a value to int32 would be undefined.
    if (!(value > -2147483648.0 && value < 2147483647.0))
        return 0;
    return static_cast<std::int32_t>(value);
}

// The stored entry of a pack: where its bytes lie in the pack file.
bool FindPackEntry(const std::string& pack, const std::string& file, QWORD& offset, DWORD& length)
{
    // The pack name can come from a list file, so it is checked before it is used as a path.
    if (!qvx::IsSafeRelativePath(pack))
        return false;
    CZIPFile zip;
    // An entry of size 0 must not pass: the library takes length 0 as "to the end of the file" and
    // would read on through the rest of the pack. A negative position would become a huge offset
    // once cast to the unsigned QWORD.
    if (FAILED(zip.Open(pack.c_str())) || FAILED(zip.FindEntry(file.c_str())) || zip.entrySize == 0 ||
        zip.entryPos < 0)
        return false;
    offset = static_cast<QWORD>(zip.entryPos);
    length = zip.entrySize;
    return true;
}

} // namespace

HRESULT CSoundManager::LoadFile(const char* path)
{
    if (!path)
        return E_FAIL;
    std::string text;
    if (!qvx::ReadWholeFile(path, text, std::size_t(16) << 20))
        return E_FAIL;
    TiXmlDocument document;
    if (!qvx::ParseXml(document, text))
        return E_FAIL;
    const TiXmlElement* root = document.FirstChildElement("root");
    if (!root)
        return E_FAIL;
    // ReadXml reports nothing back, so S_OK means only that a root was found; entries that lack a
    // name or do not load are skipped silently.
    ReadXml(root);
    return S_OK;
}

// Elements are handled in document order. A pack name therefore counts for the samples and modules
// listed after it, while streams look their pack up when they are played and use the last one set.
void CSoundManager::ReadXml(const TiXmlElement* root)
{
    if (!root)
        return;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (NameIs(*child, "SoundPack") || NameIs(*child, "MusicPack")) {
            const char* name = child->Attribute("name");
            if (!name)
                continue;
            // Held for the assignment only: ReadSound and ReadMusic lock the same non-recursive
            // mutex themselves.
            Lock lock(m_mutex);
            (NameIs(*child, "SoundPack") ? soundPack : musicPack) = name;
        } else if (NameIs(*child, "Sound")) {
            ReadSound(*child);
        } else if (NameIs(*child, "Music")) {
            ReadMusic(*child);
        }
    }
}

// The sample files are loaded with the lock free, and the finished variants go into the map in one
// step, so PlaySound never meets a half-read sound.
void CSoundManager::ReadSound(const TiXmlElement& element)
{
    const char* rawName = element.Attribute("name");
    if (!rawName)
        return;
    std::string name;
    AssignLowerCase(rawName, name);
    {
        Lock lock(m_mutex);
        if (sounds.count(name))
            return; // the first definition stays
    }
    std::vector<CSoundSample> variants;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (!NameIs(*child, "Sample"))
            continue;
        const char* file = child->Attribute("filename");
        if (!file)
            continue;
        CSoundSample variant;
        variant.volume = IntAttribute(*child, "volume", -1);
        variant.maxPlaybacks = IntAttribute(*child, "count", 2);
        variant.delay = static_cast<std::uint32_t>(IntAttribute(*child, "delay", 100));
        const double freqStart = DoubleAttribute(*child, "freqStart", 1.0);
        const double freqEnd = DoubleAttribute(*child, "freqEnd", 1.0);
        variant.sample = GetSample(file, variant.maxPlaybacks);
        // A variant that did not load is left out. When none loads, the sound is still stored with
        // an empty list, which PlaySound answers with 0.
        if (!variant.sample)
            continue;
        BASS_SAMPLE info;
        // Equal or reversed bounds leave freqBase at 0, so the sample keeps its own frequency.
        // With a 44100 Hz sample, freqStart 0.75 and freqEnd 1.25 give base 33075 and range 55125
        // - 33075 = 22050, and PlaySound adds a random part of that range to the base.
        if (freqEnd > freqStart && BASS_SampleGetInfo(variant.sample, &info)) {
            const double f = info.freq;
            variant.freqBase = ToHz(freqStart * f);
            variant.freqRange = ToHz(freqEnd * f - variant.freqBase);
        }
        variants.push_back(variant);
    }
    Lock lock(m_mutex);
    sounds.emplace(name, std::move(variants));
}

// Unlike sound names, music names keep their case, so PlayMusic must be given the exact spelling.
// Modules are loaded here, but streams and radios only store their name or URL; one that cannot be
// opened shows up when it is played.
void CSoundManager::ReadMusic(const TiXmlElement& element)
{
    const char* rawName = element.Attribute("name");
    if (!rawName)
        return;
    const std::string name = rawName;
    {
        Lock lock(m_mutex);
        if (musics.count(name))
            return;
    }
    std::vector<CMusicTrack> playlist;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        CMusicTrack track;
        if (NameIs(*child, "Module")) {
            const char* file = child->Attribute("filename");
            if (!file)
                continue;
            track.kind = kMusicTrackModule;
            track.module = GetModule(file);
            if (!track.module)
                continue;
            // Order 3, row 16 is written as 3 + 16 * 65536 = 1048579. The step through uint32
            // keeps a negative value from spreading its sign into the upper 32 bits.
            track.position = static_cast<QWORD>(static_cast<std::uint32_t>(IntAttribute(*child, "pos", 0)));
            track.file = file;
        } else if (NameIs(*child, "Stream")) {
            const char* file = child->Attribute("filename");
            if (!file)
                continue;
            track.kind = kMusicTrackStream;
            track.file = file;
        } else if (NameIs(*child, "Radio")) {
            const char* url = child->Attribute("url");
            if (!url)
                continue;
            track.kind = kMusicTrackRadio;
            track.file = url;
        } else {
            continue;
        }
        playlist.push_back(std::move(track));
    }
    Lock lock(m_mutex);
    musics.emplace(name, std::move(playlist));
}

// The lock is dropped during the load because LoadSample takes it again to copy the folder and
// pack names. A failed load is not remembered, so the next request for the file tries again.
HSAMPLE CSoundManager::GetSample(const std::string& file, int maxPlaybacks)
{
    {
        Lock lock(m_mutex);
        const auto it = samples.find(file);
        if (it != samples.end())
            return it->second; // the first load's playback limit stays
    }
    const HSAMPLE sample = LoadSample(file, maxPlaybacks);
    if (sample) {
        Lock lock(m_mutex);
        samples.emplace(file, sample);
    }
    return sample;
}

HSAMPLE CSoundManager::LoadSampleFrom(const std::string& path, QWORD offset, DWORD length, int maxPlaybacks)
{
    // A count below 1 is refused before the cast, which would turn -1 into 4294967295 playbacks.
    // OVER_POS makes a play beyond the limit take over the channel that has played longest.
    if (maxPlaybacks < 1)
        return 0;
    return BASS_SampleLoad(FALSE, path.c_str(), offset, length, static_cast<DWORD>(maxPlaybacks), BASS_SAMPLE_OVER_POS);
}

HSAMPLE CSoundManager::LoadSample(const std::string& file, int maxPlaybacks)
{
    // The pack comes first, so a packed file hides a loose one of the same name.
    if (const HSAMPLE packed = LoadPackSample(file, maxPlaybacks))
        return packed;
    const std::string folder = LockedCopy(soundsFolder);
    std::string path;
    if (!qvx::JoinUnderRoot(folder, file, path))
        return 0;
    // Offset 0 and length 0 stand for the whole loose file.
    return LoadSampleFrom(path, 0, 0, maxPlaybacks);
}

HSAMPLE CSoundManager::LoadPackSample(const std::string& file, int maxPlaybacks)
{
    const std::string pack = LockedCopy(soundPack);
    QWORD offset = 0;
    DWORD length = 0;
    if (!FindPackEntry(pack, file, offset, length))
        return 0;
    return LoadSampleFrom(pack, offset, length, maxPlaybacks);
}

HMUSIC CSoundManager::GetModule(const std::string& file)
{
    {
        Lock lock(m_mutex);
        const auto it = modules.find(file);
        if (it != modules.end())
            return it->second;
    }
    const HMUSIC module = LoadModule(file);
    if (module) {
        Lock lock(m_mutex);
        modules.emplace(file, module);
    }
    return module;
}

HMUSIC CSoundManager::LoadModuleFrom(const std::string& path, QWORD offset, DWORD length)
{
    // The loop flag keeps a module playing until it is stopped. Only streams get an end sync in
    // PlayMusicLocked, so a playlist does not move on from a module by itself.
    return BASS_MusicLoad(FALSE, path.c_str(), offset, length, BASS_MUSIC_RAMP | BASS_SAMPLE_LOOP, 0);
}

HMUSIC CSoundManager::LoadModule(const std::string& file)
{
    if (const HMUSIC packed = LoadPackModule(file))
        return packed;
    const std::string folder = LockedCopy(musicsFolder);
    std::string path;
    if (!qvx::JoinUnderRoot(folder, file, path))
        return 0;
    return LoadModuleFrom(path, 0, 0);
}

HMUSIC CSoundManager::LoadPackModule(const std::string& file)
{
    const std::string pack = LockedCopy(musicPack);
    QWORD offset = 0;
    DWORD length = 0;
    if (!FindPackEntry(pack, file, offset, length))
        return 0;
    return LoadModuleFrom(pack, offset, length);
}

// Called with the lock held (from PlayMusic): reads only the pack name.
HSTREAM CSoundManager::OpenPackStream(const std::string& file)
{
    QWORD offset = 0;
    DWORD length = 0;
    // musicPack is read directly because the caller already holds the lock; LockedCopy would lock
    // the same mutex twice. On 0 the caller tries the loose folder.
    if (!FindPackEntry(musicPack, file, offset, length))
        return 0;
    return BASS_StreamCreateFile(FALSE, musicPack.c_str(), offset, length, 0);
}
