// Track XML files: reading one "track" element into a track, and writing a
// track back into its file (in place when its element exists).
#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tracks/TrackLog.h"
#include "foundation/StringUtils.h"
#include "foundation/TextParsers.h"
#include "foundation/XmlGuard.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/WideText.h"
#include "tracks/kxTrackManager.h"

namespace {

// Track files are small; anything past this is not one.
constexpr std::size_t kMaxTrackFileBytes = std::size_t(8) << 20;
// Coordinates and tangents beyond this are out of any board's range; they
// would overflow the sampling and pose the objects at infinity.
constexpr float kMaxCoordinate = 1.0e6f;
constexpr float kMaxSpeedRatio = 1000.0f;

struct TrackName {
    std::string file;  // names the XML file in the track folder
    std::string track; // names the element inside it
};

// file part before the first "/" or backslash, track part after it (the
// file part again when there is nothing after it).
TrackName SplitName(const std::string& name)
{
    TrackName parts;
    SplitAtFirstOf(name.c_str(), "/\\", parts.file, parts.track);
    if (parts.track.empty())
        parts.track = parts.file;
    return parts;
}

bool IsNumberToken(const char* begin, const char* end)
{
    if (end - begin >= 3 && qvx::EqualsNoCase(std::string_view(begin, 3), "rnd"))
        return true;
    const std::string token(begin, end);
    char* stop = nullptr;
    std::strtod(token.c_str(), &stop);
    return stop != token.c_str() && *stop == '\0';
}

// Exactly n numbers (separated as the data files separate them), each a
// whole number token, finite and within limit.
bool ReadNumbers(const char* text, float* out, int n, float limit)
{
    int tokens = 0;
    for (const char* p = text; *p;) {
        while (*p == ' ' || *p == '(' || *p == ')')
            ++p;
        const char* start = p;
        while (*p && *p != ' ' && *p != '(' && *p != ')')
            ++p;
        if (p == start)
            continue;
        if (!IsNumberToken(start, p))
            return false;
        ++tokens;
    }
    if (tokens != n || ParseFloats(text, out, n) != n)
        return false;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(out[i]) || std::fabs(out[i]) > limit)
            return false;
    return true;
}

void Complain(const kxTrack& track, const char* what, const char* text)
{
    LogTrackProblem("track " + track.name + ": " + what, text ? text : "");
}

// A vector attribute: absent keeps the value; present but not three good
// numbers gives the fallback.
void ReadVector(const TiXmlElement& point, const char* attribute, const kxVector3& fallback, kxVector3& value,
                const kxTrack& track)
{
    const char* text = point.Attribute(attribute);
    if (!text)
        return;
    float v[3];
    if (ReadNumbers(text, v, 3, kMaxCoordinate)) {
        value = kxVector3(v[0], v[1], v[2]);
    } else {
        Complain(track, attribute, text);
        value = fallback;
    }
}

bool ReadTrackElement(const TiXmlElement& element, const std::string& baseName, kxTrack& track)
{
    const char* name = element.Attribute("name");
    if (!name)
        return false;
    track.name = ToLowerCase(baseName + "/" + name);
    if (const char* type = element.Attribute("type")) {
        if (qvx::EqualsNoCase(type, "hermite"))
            track.type = kxTrack::Hermite;
        else if (qvx::EqualsNoCase(type, "catmullrom"))
            track.type = kxTrack::CatmullRom;
    }
    if (IsTrueString(element.Attribute("open")))
        track.SetFlag(kxTrack::Open, true);
    if (const char* factor = element.Attribute("divide_factor")) {
        float value = 0;
        if (ReadNumbers(factor, &value, 1, static_cast<float>(kxTrack::kMaxDivideFactor)) && value >= 1.0f) {
            std::int32_t whole = 0;
            ParseInts(factor, &whole, 1);
            track.divide_factor = whole >= 1 ? whole : kxTrack::kDefaultDivideFactor;
        } else {
            Complain(track, "divide_factor", factor);
            track.divide_factor = kxTrack::kDefaultDivideFactor;
        }
    }
    // One record carried from element to element: an attribute an element
    // lacks keeps the value of the element before.
    kxTrackPoint scratch;
    for (const TiXmlElement* point = element.FirstChildElement(); point; point = point->NextSiblingElement()) {
        if (const char* pos = point->Attribute("pos")) {
            float v[3];
            if (!ReadNumbers(pos, v, 3, kMaxCoordinate)) {
                Complain(track, "pos", pos);
                continue;
            }
            scratch.position = kxVector3(v[0], v[1], v[2]);
        }
        ReadVector(*point, "tng", kxVector3(0, 0, 0), scratch.tangent, track);
        ReadVector(*point, "dir", kxVector3(1, 0, 0), scratch.direction, track);
        ReadVector(*point, "up", kxVector3(0, 1, 0), scratch.up, track);
        if (const char* ratio = point->Attribute("speed_ratio")) {
            float value = 1.0f;
            if (!ReadNumbers(ratio, &value, 1, kMaxSpeedRatio)) {
                Complain(track, "speed_ratio", ratio);
                value = 1.0f;
            }
            scratch.speed_ratio = value;
        }
        track.points.push_back(scratch);
    }
    track.Rebuild();
    return true;
}

bool LoadDocument(const std::string& path, TiXmlDocument& document)
{
    return qvx::LoadXmlFile(document, path, kMaxTrackFileBytes);
}

TiXmlElement* TracksRoot(TiXmlDocument& document)
{
    TiXmlElement* root = document.RootElement();
    return root && qvx::EqualsNoCase(root->Value(), "tracks") ? root : nullptr;
}

// The first child element of that name, whatever its own tag.
TiXmlElement* FindTrackElement(TiXmlElement& root, const std::string& trackPart)
{
    for (TiXmlElement* e = root.FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* name = e->Attribute("name");
        if (name && qvx::EqualsNoCase(name, trackPart))
            return e;
    }
    return nullptr;
}

std::string Format3(const kxVector3& v)
{
    char text[160];
    std::snprintf(text, sizeof text, "%.5f %.5f %.5f", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return text;
}

void WriteTrackElement(const kxTrack& track, const std::string& trackPart, TiXmlElement& element)
{
    element.Clear();
    element.SetAttribute("name", trackPart.c_str());
    if (track.type == kxTrack::Hermite)
        element.SetAttribute("type", "hermite");
    else if (track.type == kxTrack::CatmullRom)
        element.SetAttribute("type", "catmullrom");
    element.SetAttribute("open", track.IsOpen() ? "yes" : "no");
    element.SetAttribute("divide_factor", track.divide_factor);
    for (const kxTrackPoint& p : track.points) {
        TiXmlElement point("point");
        point.SetAttribute("pos", Format3(p.position).c_str());
        point.SetAttribute("tng", Format3(p.tangent).c_str());
        point.SetAttribute("dir", Format3(p.direction).c_str());
        point.SetAttribute("up", Format3(p.up).c_str());
        char ratio[64];
        std::snprintf(ratio, sizeof ratio, "%.5f", static_cast<double>(p.speed_ratio));
        point.SetAttribute("speed_ratio", ratio);
        element.InsertEndChild(point);
    }
}

bool SaveDocument(const std::string& path, const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    document.Accept(&printer);
    const std::string& text = printer.Str();
    return qvx::SaveFileAtomic(path, text.data(), text.size());
}

} // namespace

kxTrack* kxTrackManager::LoadTrack(const char* name)
{
    if (!name || !*name)
        return nullptr;
    const TrackName parts = SplitName(ToLowerCase(name));
    if (!qvx::IsSafeRelativePath(parts.file)) {
        LogTrackProblem("track name refused (outside the track folder)", name);
        return nullptr;
    }
    const std::string path = std::string(m_folder.GetCurrent()) + parts.file + ".xml";
    TiXmlDocument document;
    if (!LoadDocument(path, document)) {
        // No file is the usual case (the caller may create the track); a
        // file that is there and does not read is worth a line.
        if (qvx::FileExists(path))
            LogTrackProblem("track file does not read", path);
        return nullptr;
    }
    TiXmlElement* root = TracksRoot(document);
    if (!root) {
        LogTrackProblem("track file has no tracks root", path);
        return nullptr;
    }
    TiXmlElement* element = FindTrackElement(*root, parts.track);
    if (!element)
        return nullptr;
    kxRefPtr<kxTrack> loaded(new kxTrack());
    if (!ReadTrackElement(*element, parts.file, *loaded))
        return nullptr;
    if (kxTrack* existing = FindTrack(loaded->name)) {
        existing->CopyFrom(*loaded);
        return existing;
    }
    return Store(loaded->name, loaded.Get());
}

bool kxTrackManager::SaveTrack(kxTrack* track)
{
    if (!track || !*m_folder.GetCurrent() || !FindTrack(track->name))
        return false;
    const TrackName parts = SplitName(track->name);
    if (!qvx::IsSafeRelativePath(parts.file)) {
        LogTrackProblem("track name refused (outside the track folder)", track->name);
        return false;
    }
    const std::string path = std::string(m_folder.GetCurrent()) + parts.file + ".xml";
    TiXmlDocument document;
    if (!LoadDocument(path, document)) {
        // A file that is there but does not read would lose every other
        // track in it if it were written over.
        if (qvx::FileExists(path)) {
            LogTrackProblem("track file does not read; not saved over", path);
            return false;
        }
        document.Clear();
    }
    TiXmlElement* root = TracksRoot(document);
    if (TiXmlElement* existing = root ? FindTrackElement(*root, parts.track) : nullptr) {
        WriteTrackElement(*track, parts.track, *existing);
    } else {
        TiXmlElement added("track");
        WriteTrackElement(*track, parts.track, added);
        if (root) {
            root->InsertEndChild(added);
        } else {
            TiXmlElement tracks("tracks");
            tracks.InsertEndChild(added);
            document.InsertEndChild(tracks);
        }
    }
    return SaveDocument(path, document);
}
