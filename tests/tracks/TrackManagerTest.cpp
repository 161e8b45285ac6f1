// The manager: tracks by name from their XML files, saving them back, the
// tracks and targets blocks, and what bad files and blocks do.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "TrackFixtures.h"
#include "foundation/DiagnosticLog.h"
#include "platform/runtime/BinaryIO.h"
#include "support/TestPaths.h"
#include "tracks/kxTrackManager.h"

using namespace tracktest;

namespace {

// Lines caught from the diagnostic log. All tests of the program share the vector, so the fixture
// empties it before each one and the tests can count lines exactly.
std::vector<std::string> g_log;

// Gives each test an empty folder of its own, a manager that looks for track files there, and the
// diagnostic log turned into g_log.
class TrackManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        // Setting a sink returns the one it replaces. TearDown must put that back, or later tests
        // would go on logging into g_log.
        previousSink = SetDiagnosticLogSink([](std::string_view line) { g_log.emplace_back(line); });
        manager.SetFolderBase(folder.Path().string() + "/");
    }
    void TearDown() override { SetDiagnosticLogSink(previousSink); }

    // Supplies the <tracks> root around the body. Tests of a wrong root or of broken XML write
    // their file directly instead.
    void WriteTracks(const std::string& file, const std::string& body)
    {
        qvxtest::WriteFile(folder / file, "<tracks>\n" + body + "</tracks>\n");
    }

    std::vector<std::uint8_t> TracksBlock(const kxTrackManager& m)
    {
        std::vector<std::uint8_t> bytes;
        qvx::BinaryWriter out(bytes);
        EXPECT_TRUE(m.WriteTracks(out));
        return bytes;
    }

    qvxtest::TempDir folder;
    kxTrackManager manager;
    DiagnosticLogSink previousSink = nullptr;
};

// Reads a little-endian number at a byte offset without a range check; the caller makes sure that
// four bytes are there.
std::int32_t I32At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::int32_t>(qvx::LoadU32LE(bytes.data() + at));
}

// Overwrites four bytes, lowest first, so 0x7FC00000 is stored as 00 00 C0 7F. The value is
// unsigned so that negative counts and float bit patterns can be given alike.
void PutI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Objects of the targets block tests, by id 1..3.
int g_objects[3];
// The targets block names objects by id instead of by pointer. This gives the id for writing, with
// 0 for an object it does not know.
std::int32_t IdOf(void* object, void*)
{
    for (int i = 0; i < 3; ++i)
        if (object == &g_objects[i])
            return i + 1;
    return 0;
}
// The way back from id to object for reading; an id outside 1..3, including the 0 of an unknown
// object, gives null.
void* ObjectOf(std::int32_t id, void*) { return id >= 1 && id <= 3 ? &g_objects[id - 1] : nullptr; }

TEST_F(TrackManager, GetTrackWithoutAFileCreatesAnEmptyLowerCasedTrack)
{
    // An empty name gets no track even when creating is allowed. The failed lookups here leave
    // nothing behind, as the count of 1 at the end shows.
    EXPECT_EQ(manager.GetTrack("", true), nullptr);
    EXPECT_EQ(manager.GetTrack("Track/Track", false), nullptr);
    kxTrack* track = manager.GetTrack("Track/Track", true);
    ASSERT_NE(track, nullptr);
    // Names are stored in lower case and looked up without regard to case, so two spellings can
    // never become two tracks.
    EXPECT_EQ(track->name, "track/track");
    EXPECT_TRUE(track->points.empty());
    EXPECT_EQ(manager.GetTrack("TRACK/track", false), track);
    EXPECT_EQ(manager.GetTrackCount(), 1u);
}

// The part before the slash names the file, track.xml, and the part after it the element, matched
// without regard to case. The element "Other" comes first in the file and must be passed over.
TEST_F(TrackManager, GetTrackLoadsTheElementOfTheFilePart)
{
    WriteTracks("track.xml", R"(<track name="Other" type="hermite"><point pos="9 9 9"/><point pos="8 8 8"/></track>
<track name="TRACK" type="hermite" open="yes" divide_factor="50">
  <point pos="0 10 -50" tng="0 0 10" speed_ratio="2"/>
  <point pos="0 0 -20.5"/>
  <point pos="1 2" tng="5 5 5"/>
  <waypoint pos="5 0 0" dir="0 0 1" up="0 0 0 0"/>
</track>
)");
    kxTrack* track = manager.GetTrack("Track/Track", true);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->name, "track/track");
    EXPECT_EQ(track->type, kxTrack::Hermite);
    EXPECT_TRUE(track->IsOpen());
    EXPECT_EQ(track->divide_factor, 50);
    ASSERT_EQ(track->points.size(), 3u); // the point with two numbers is left out
    ExpectNear(track->points[0].position, V(0, 10, -50));
    // An attribute a point lacks keeps the point before's value.
    ExpectNear(track->points[1].tangent, V(0, 0, 10));
    // Point 1 gives only a position, so the tangent and the speed ratio of 2 carry over from point
    // 0. The order of points in the file therefore matters.
    EXPECT_EQ(track->points[1].speed_ratio, 2.0f);
    // Any element is a point; an unreadable up falls back to upright.
    ExpectNear(track->points[2].position, V(5, 0, 0));
    ExpectNear(track->points[2].up, V(0, 1, 0), 0.5f);
    // Loading rebuilds the track, so its samples are there without a call to Rebuild.
    EXPECT_FALSE(track->samples.empty());
    EXPECT_FALSE(g_log.empty());
}

// LoadTrack reads the file again even though the track is already stored, and fills the same
// object. Pointers to the track that others hold stay valid and see the new points.
TEST_F(TrackManager, LoadingAgainCopiesIntoTheTrackThatIsThere)
{
    WriteTracks("rides.xml", R"(<track name="a"><point pos="0 0 0"/><point pos="10 0 0"/></track>)");
    kxTrack* first = manager.GetTrack("rides/a", true);
    ASSERT_NE(first, nullptr);
    WriteTracks("rides.xml", R"(<track name="a"><point pos="0 0 0"/><point pos="10 0 0"/><point pos="10 0 9"/></track>)");
    EXPECT_EQ(manager.LoadTrack("Rides/A"), first);
    EXPECT_EQ(first->points.size(), 3u);
    EXPECT_EQ(manager.GetTrackCount(), 1u);
}

// A name without a slash stands for both the file and the element. Three points go: one is not
// numeric, 1e39 is beyond a float's range, and 5000000 is finite but too far out.
TEST_F(TrackManager, BadNumbersFailThePointOrTheFactorWithALogLine)
{
    WriteTracks("bad.xml", R"(<track name="bad" divide_factor="-3">
  <point pos="0 0 0"/>
  <point pos="x y z"/>
  <point pos="1e39 0 0"/>
  <point pos="5000000 0 0"/>
  <point pos="10 0 0" speed_ratio="fast" tng="nan nan nan"/>
</track>)");
    kxTrack* track = manager.GetTrack("bad", false);
    ASSERT_NE(track, nullptr);
    // The negative factor is replaced by the default and does not fail the track.
    EXPECT_EQ(track->divide_factor, 200);
    ASSERT_EQ(track->points.size(), 2u);
    // A bad speed ratio or tangent does not cost the point. It keeps the values a point without
    // those attributes would have, here 1 and zero.
    EXPECT_EQ(track->points[1].speed_ratio, 1.0f);
    ExpectNear(track->points[1].tangent, V(0, 0, 0));
    // Six attributes in the file are bad; the check asks for at least five lines.
    EXPECT_GE(g_log.size(), 5u);
}

TEST_F(TrackManager, NamesThatClimbOutOfTheFolderAreRefused)
{
    qvxtest::TempDir outside;
    // The folder does hold an x.xml with an element x. A loader that merely dropped the climbing
    // part of a name would find it and fail the null check below.
    WriteTracks("x.xml", R"(<track name="x"><point pos="0 0 0"/><point pos="1 0 0"/></track>)");
    for (const char* name : {"../x", "..\\x/x", "/etc/passwd", "\\x", "C:x/x"}) {
        // Clearing inside the loop makes the count apply to one name, so each refusal has to log
        // exactly one line.
        g_log.clear();
        EXPECT_EQ(manager.LoadTrack(name), nullptr) << name;
        EXPECT_EQ(g_log.size(), 1u) << name;
    }
    // A stored track of such a name is never saved outside.
    kxTrack* escaped = manager.GetTrack("../escaped", true);
    ASSERT_NE(escaped, nullptr);
    // GetTrack still creates a track of this name in memory; the refusal comes when SaveTrack has
    // to turn the name into a path.
    escaped->AddPoint(V(0, 0, 0), V(0, 0, 0), V(0, 1, 0));
    EXPECT_FALSE(manager.SaveTrack(escaped));
    EXPECT_FALSE(qvx::FileExists((folder.Path().parent_path() / "escaped.xml").string()));
}

TEST_F(TrackManager, SaveRewritesTheElementInPlaceOrAppendsIt)
{
    WriteTracks("set.xml", R"(<track name="first" colour="red"><point pos="1 1 1"/></track>
<track name="second"><point pos="2 2 2"/></track>
)");
    kxTrack* first = manager.GetTrack("set/first", true);
    ASSERT_NE(first, nullptr);
    first->type = kxTrack::Hermite;
    // The track now has the point (1, 1, 1) from the file and this one, which is in memory only
    // until the save.
    first->AddPoint(V(4, 0, 0), V(1, 0, 0), V(0, 1, 0));
    EXPECT_TRUE(manager.SaveTrack(first));
    // No element of this name is in the file, so the track is created here and the save has to
    // append it after "second".
    kxTrack* third = manager.GetTrack("set/third", true);
    third->AddPoint(V(0, 0, 0), V(0, 0, 0), V(0, 1, 0));
    third->SetFlag(kxTrack::Open, true);
    EXPECT_TRUE(manager.SaveTrack(third));

    TiXmlDocument document;
    // Either a result from Parse or a clear error flag is taken as success.
    ASSERT_TRUE(document.Parse(qvxtest::ReadFile(folder / "set.xml").c_str()) || !document.Error());
    const TiXmlElement* e = document.RootElement()->FirstChildElement();
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->Attribute("name"), "first");
    // The manager has no use for this attribute. It survives because the save updates the element
    // that is there instead of writing a new one.
    EXPECT_STREQ(e->Attribute("colour"), "red");
    EXPECT_STREQ(e->Attribute("type"), "hermite");
    // The second point element is the added one; coordinates are written with five decimals.
    EXPECT_STREQ(e->FirstChildElement("point")->NextSiblingElement("point")->Attribute("pos"),
                 "4.00000 0.00000 0.00000");
    e = e->NextSiblingElement();
    // The neighbour keeps its place between the other two, so saving one track leaves the rest of
    // the file's elements in order.
    EXPECT_STREQ(e->Attribute("name"), "second");
    e = e->NextSiblingElement();
    EXPECT_STREQ(e->Attribute("name"), "third");
    EXPECT_STREQ(e->Attribute("open"), "yes");

    // What was saved loads back the same.
    kxTrackManager again;
    again.SetFolderBase(folder.Path().string() + "/");
    // A second manager has no stored track to answer with, so the points can only come from the
    // saved file.
    kxTrack* loaded = again.GetTrack("set/first", false);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->points.size(), 2u);
    ExpectNear(loaded->points[1].tangent, V(1, 0, 0));
    EXPECT_FALSE(manager.SaveTrack(nullptr));
}

// No fresh.xml exists before the save. The second manager looks the track up without leave to
// create it, so finding it proves that the file was written.
TEST_F(TrackManager, SaveMakesANewFile)
{
    kxTrack* track = manager.GetTrack("fresh/ride", true);
    track->AddPoint(V(1, 2, 3), V(0, 0, 0), V(0, 1, 0));
    EXPECT_TRUE(manager.SaveTrack(track));
    kxTrackManager again;
    again.SetFolderBase(folder.Path().string() + "/");
    ASSERT_NE(again.GetTrack("fresh/ride", false), nullptr);
}

TEST_F(TrackManager, AFileThatDoesNotReadIsNotSavedOver)
{
    // Neither the track element nor the root is closed, so the document as a whole does not parse.
    qvxtest::WriteFile(folder / "broken.xml", "<tracks><track name=\"a\"><point pos=\"0 0 0\"/>");
    kxTrack* track = manager.GetTrack("broken/a", true);
    ASSERT_NE(track, nullptr);
    // The point that stands before the break is not taken over; the track comes out as if there
    // were no file.
    EXPECT_TRUE(track->points.empty());
    track->AddPoint(V(1, 0, 0), V(0, 0, 0), V(0, 1, 0));
    EXPECT_EQ(g_log.size(), 1u); // the load said the file does not read
    // Saving has to read the file first to keep its other elements. When that fails the save is
    // refused and the text stays byte for byte, so what is in it can still be mended by hand.
    EXPECT_FALSE(manager.SaveTrack(track));
    EXPECT_EQ(qvxtest::ReadFile(folder / "broken.xml"), "<tracks><track name=\"a\"><point pos=\"0 0 0\"/>");
    EXPECT_EQ(g_log.size(), 2u);
}

TEST_F(TrackManager, AFileOfAnotherRootLoadsNothing)
{
    qvxtest::WriteFile(folder / "odd.xml", "<paths><track name=\"a\"><point pos=\"0 0 0\"/></track></paths>");
    EXPECT_EQ(manager.GetTrack("odd/a", false), nullptr);
    // A file with the wrong root is worth one log line, but a file that does not exist is an
    // ordinary case and adds none, so the count stays at 1.
    EXPECT_EQ(g_log.size(), 1u);
    EXPECT_EQ(manager.GetTrack("missing/a", false), nullptr);
    EXPECT_EQ(g_log.size(), 1u);
}

TEST_F(TrackManager, TracksBlockLayout)
{
    kxTrack* track = manager.GetTrack("Track/Track", true);
    track->AddPoint(V(0, 0, 0), V(0, 0, 0), V(0, 1, 0));
    track->AddPoint(V(10, 0, 0), V(0, 0, 0), V(0, 1, 0));
    track->Rebuild();
    manager.SetSimulating(true);
    const std::vector<std::uint8_t> bytes = TracksBlock(manager);
    // The fixed part takes 4 + 4 + 11 + 4 + 4 + 1 + 4 = 32 bytes for the track count, name length,
    // name, type, bit count, flag byte and point count. Two points of 48 bytes bring it to 128.
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(I32At(bytes, 0), 1);
    EXPECT_EQ(I32At(bytes, 4), 11);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 19), "track/track");
    EXPECT_EQ(I32At(bytes, 19), 1);
    EXPECT_EQ(I32At(bytes, 23), 4);
    // The four flag bits share one byte, and two of them are on: the track has been rebuilt and
    // set simulating.
    EXPECT_EQ(bytes[27], 0x06);
    EXPECT_EQ(I32At(bytes, 28), 2);
    float x = 0;
    // The points begin at 32, so the second one is at 80, and its position's x comes first.
    std::memcpy(&x, bytes.data() + 32 + 48, 4);
    EXPECT_EQ(x, 10.0f);
}

// With nothing to store, each block is just a count of zero, 4 bytes each and 8 in all. Reading
// must consume exactly those bytes, so that whatever follows in a stream still lines up.
TEST_F(TrackManager, AnEmptyManagerWritesTwoZeros)
{
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter out(bytes);
    EXPECT_TRUE(manager.WriteTracks(out));
    EXPECT_TRUE(manager.WriteTargets(out, &IdOf, nullptr));
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(8, 0));
    qvx::BinaryReader in(bytes.data(), bytes.size());
    EXPECT_TRUE(manager.ReadTracks(in));
    EXPECT_TRUE(manager.ReadTargets(in, &ObjectOf, nullptr));
    EXPECT_EQ(in.Remaining(), 0u);
}

// Writes two tracks with targets, reads them into a fresh manager and writes that again. Comparing
// bytes covers each stored field at once, including fields that no check here names.
TEST_F(TrackManager, BlocksRoundTripToIdenticalBytes)
{
    kxTrack* ride = manager.GetTrack("Track/Track", true);
    ride->type = kxTrack::Hermite;
    ride->SetFlag(kxTrack::Open, true);
    ride->AddPoint(V(0, 10, -50), V(0, -5, 20), V(0, 1, 0));
    ride->AddPoint(V(0, 0, -20.5f), V(0, 0, 10), V(0, 1, 0));
    // Set away from the default of 1 so that the check after reading shows that the ratio is lost.
    ride->points[1].speed_ratio = 0.5f;
    ride->Rebuild();
    kxTrack* loop = manager.GetTrack("levels/loop", true);
    for (const kxVector3& p : {V(-10, 0, 0), V(0, 0, 10), V(10, 0, 0), V(0, 0, -10)})
        loop->AddPoint(p, V(0, 0, 0), V(0, 1, 0));
    loop->Rebuild();
    kxTrackTarget* a = loop->AddTarget(kxTrackTarget::Cycled);
    a->speed = 0.02f;
    a->AddItem(V(-10, 0, 0), V(0, 0, 1), V(0, 1, 0), &g_objects[0]);
    a->AddItem(V(-9, 0, -1), V(0, 0, 1), V(0, 1, 0), &g_objects[1]);
    kxTrackTarget* b = ride->AddTarget(kxTrackTarget::OneSide);
    b->AddItem(V(0, 10, -50), V(0, 0, 1), V(0, 1, 0), &g_objects[2]);
    // Sets the flag on the manager's tracks after they are built, so that it goes into the block
    // and can be checked on the copy.
    manager.SetSimulating(true);

    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter out(bytes);
    ASSERT_TRUE(manager.WriteTracks(out));
    ASSERT_TRUE(manager.WriteTargets(out, &IdOf, nullptr));

    kxTrackManager copy;
    qvx::BinaryReader in(bytes.data(), bytes.size());
    // The tracks have to be read first, because the targets block refers to its tracks by name and
    // fails when one is missing.
    ASSERT_TRUE(copy.ReadTracks(in));
    ASSERT_TRUE(copy.ReadTargets(in, &ObjectOf, nullptr));
    EXPECT_EQ(in.Remaining(), 0u);
    std::vector<std::uint8_t> again;
    qvx::BinaryWriter out2(again);
    ASSERT_TRUE(copy.WriteTracks(out2));
    ASSERT_TRUE(copy.WriteTargets(out2, &IdOf, nullptr));
    ASSERT_EQ(again.size(), bytes.size());
    // The sizes are equal by now, so indexing both is in range, and the first differing byte is
    // reported with its offset.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(again[i], bytes[i]) << "byte " << i << " of " << bytes.size();

    // Speed ratios are not stored; a created track keeps the default factor.
    kxTrack* read = copy.FindTrack("track/track");
    ASSERT_NE(read, nullptr);
    // Equal bytes cannot reveal a value that is never written, so the fields left out are checked
    // on their own.
    EXPECT_EQ(read->points[1].speed_ratio, 1.0f);
    EXPECT_EQ(read->divide_factor, 200);
    EXPECT_TRUE(read->IsSimulating());
    ASSERT_EQ(copy.FindTrack("levels/loop")->GetTargetCount(), 1u);
    EXPECT_EQ(copy.FindTrack("levels/loop")->GetTarget(0)->items[1].object, &g_objects[1]);
}

// Both blocks go through one FILE in turn, and each call goes on where the one before stopped. The
// inner scope closes the file, so the data is flushed before it is opened for reading.
TEST_F(TrackManager, TheFileFormsChainOnOneFile)
{
    kxTrack* track = manager.GetTrack("a", true);
    track->AddPoint(V(0, 0, 0), V(0, 0, 0), V(0, 1, 0));
    track->AddPoint(V(5, 0, 0), V(0, 0, 0), V(0, 1, 0));
    track->Rebuild();
    track->AddTarget(kxTrackTarget::PingPong)->AddItem(V(1, 0, 0), V(1, 0, 0), V(0, 1, 0), &g_objects[0]);
    const std::string path = (folder / "tracks.bin").string();
    {
        qvx::FilePtr file = qvx::OpenFilePtr(path, "wb");
        ASSERT_TRUE(manager.WriteTracks(file.get()));
        ASSERT_TRUE(manager.WriteTargets(file.get(), &IdOf, nullptr));
    }
    kxTrackManager copy;
    qvx::FilePtr file = qvx::OpenFilePtr(path, "rb");
    ASSERT_TRUE(copy.ReadTracks(file.get()));
    ASSERT_TRUE(copy.ReadTargets(file.get(), &ObjectOf, nullptr));
    EXPECT_EQ(copy.FindTrack("a")->GetTarget(0)->mode, kxTrackTarget::PingPong);
    // The cast picks the FILE overload. Without a file WriteTracks and ReadTracks fail, while
    // WriteTargets reports success even though this track has a target.
    EXPECT_FALSE(manager.WriteTracks(static_cast<std::FILE*>(nullptr)));
    EXPECT_TRUE(manager.WriteTargets(static_cast<std::FILE*>(nullptr), &IdOf, nullptr));
    EXPECT_FALSE(copy.ReadTracks(static_cast<std::FILE*>(nullptr)));
}

TEST_F(TrackManager, ATargetsBlockForAMissingTrackFails)
{
    kxTrack* track = manager.GetTrack("here", true);
    track->AddTarget(kxTrackTarget::Cycled)->AddItem(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), &g_objects[0]);
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter out(bytes);
    // Only the targets block is written. It carries the name "here", which the other manager does
    // not have.
    ASSERT_TRUE(manager.WriteTargets(out, &IdOf, nullptr));
    kxTrackManager other;
    other.GetTrack("elsewhere", true);
    qvx::BinaryReader in(bytes.data(), bytes.size());
    EXPECT_FALSE(other.ReadTargets(in, &ObjectOf, nullptr));
    EXPECT_EQ(other.FindTrack("elsewhere")->GetTargetCount(), 0u);
    EXPECT_EQ(g_log.size(), 1u);
    // The first reader has already moved through the bytes, so a second try needs a new one.
    qvx::BinaryReader again(bytes.data(), bytes.size());
    EXPECT_FALSE(other.ReadTargets(again, nullptr, nullptr));
}

// An unknown object costs only its own item: the stranger is written as id 0, ObjectOf answers
// null for it, and the block still reads with one item and one log line. A missing track, in
// contrast, fails the whole block.
TEST_F(TrackManager, AnIdNoObjectAnswersForLeavesItsItemOut)
{
    kxTrack* track = manager.GetTrack("here", true);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::Cycled);
    target->AddItem(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), &g_objects[0]);
    int stranger = 0;
    target->AddItem(V(1, 0, 0), V(1, 0, 0), V(0, 1, 0), &stranger); // id 0
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter out(bytes);
    ASSERT_TRUE(manager.WriteTargets(out, &IdOf, nullptr));
    kxTrackManager other;
    other.GetTrack("here", true);
    qvx::BinaryReader in(bytes.data(), bytes.size());
    EXPECT_TRUE(other.ReadTargets(in, &ObjectOf, nullptr));
    ASSERT_EQ(other.FindTrack("here")->GetTarget(0)->items.size(), 1u);
    EXPECT_EQ(g_log.size(), 1u);
}

// A valid pair of blocks with one track of two points and one target.
std::vector<std::uint8_t> SampleBlocks(std::size_t& targetsAt)
{
    kxTrackManager m;
    kxTrack* track = m.GetTrack("t", true);
    track->AddPoint(V(0, 0, 0), V(0, 0, 0), V(0, 1, 0));
    track->AddPoint(V(5, 0, 0), V(0, 0, 0), V(0, 1, 0));
    track->Rebuild();
    track->AddTarget(kxTrackTarget::Cycled)->AddItem(V(1, 0, 0), V(1, 0, 0), V(0, 1, 0), &g_objects[0]);
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter out(bytes);
    m.WriteTracks(out);
    // The size at this moment is both the length of the tracks block and the offset at which the
    // targets block starts.
    targetsAt = bytes.size();
    m.WriteTargets(out, &IdOf, nullptr);
    return bytes;
}

TEST_F(TrackManager, BlocksCutShortAnywhereFailWithoutHarm)
{
    std::size_t targetsAt = 0;
    const std::vector<std::uint8_t> bytes = SampleBlocks(targetsAt);
    // The full size is left out, so at least the last byte of the targets block is missing each
    // time.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        kxTrackManager m;
        qvx::BinaryReader in(bytes.data(), size);
        const bool tracks = m.ReadTracks(in);
        // The tracks block is 22 bytes and two points of 48, so 118 in all. Sizes 0 to 117 fail in
        // ReadTracks; from 118 on the tracks read and ReadTargets has to notice the cut.
        EXPECT_EQ(tracks, size >= targetsAt) << size;
        if (tracks) {
            EXPECT_FALSE(m.ReadTargets(in, &ObjectOf, nullptr)) << size;
        } else {
            EXPECT_EQ(m.GetTrackCount(), 0u) << size; // the record that did not read whole changed nothing
        }
    }
}

// One false value to put into otherwise valid blocks. The offset counts from the start of the
// block that inTargets picks: 13 in the targets block is byte 118 + 13 = 131 of the sample.
struct Lie {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    std::size_t at; // offset into the sample blocks (negative from the targets block start: see below)
    bool inTargets;
    // Raw bits, whatever the field's type: 0xFFFFFFFE is a count of -2, 0x7F800000 a float
    // infinity.
    std::uint32_t value;
};

// Takes the log capture from the fixture and one Lie from the table for each run.
class LyingBlocks : public TrackManager, public ::testing::WithParamInterface<Lie> {};

// The table holds values that catch careless checks. 0x10000000 points of 48 bytes make
// 0x300000000, whose low 32 bits are zero, so a size worked out in 32 bits would seem to fit.
// 0x7F000000 is about 1.7e38, finite but still refused as a coordinate.
TEST_P(LyingBlocks, FailWithALogLine)
{
    const Lie& lie = GetParam();
    std::size_t targetsAt = 0;
    std::vector<std::uint8_t> bytes = SampleBlocks(targetsAt);
    PutI32(bytes, (lie.inTargets ? targetsAt : 0) + lie.at, lie.value);
    kxTrackManager m;
    qvx::BinaryReader in(bytes.data(), bytes.size());
    if (lie.inTargets) {
        // The tracks block is untouched in this case and has to read, so the failure can only come
        // from the targets. The track then stays, without a target.
        ASSERT_TRUE(m.ReadTracks(in));
        EXPECT_FALSE(m.ReadTargets(in, &ObjectOf, nullptr));
        EXPECT_EQ(m.FindTrack("t")->GetTargetCount(), 0u);
    } else {
        EXPECT_FALSE(m.ReadTracks(in));
        EXPECT_EQ(m.GetTrackCount(), 0u);
    }
    // One false value gives exactly one line, whichever block it is in.
    EXPECT_EQ(g_log.size(), 1u);
}

// Tracks block: 0 count, 4 name length, 8 "t", 9 type, 13 bit count, 18 point
// count, 22 points. Targets block: 0 count, 4 name length, 8 "t", 9 target
// count, 13 item count, 17 mode, 21 speed, 25 bit count, 30 items.
INSTANTIATE_TEST_SUITE_P(
    Table, LyingBlocks,
    ::testing::Values(Lie{"HugeTrackCount", 0, false, 0x7FFFFFFF}, Lie{"NegativeTrackCount", 0, false, 0xFFFFFFFF},
                      Lie{"HugeNameLength", 4, false, 0x7FFFFFF0}, Lie{"NegativeNameLength", 4, false, 0x80000000},
                      Lie{"HugeBitCount", 13, false, 0x7FFFFFFF}, Lie{"HugePointCount", 18, false, 0x10000000},
                      Lie{"NegativePointCount", 18, false, 0xFFFFFFFE}, Lie{"NaNCoordinate", 22, false, 0x7FC00000},
                      Lie{"HugeCoordinate", 26, false, 0x7F000000}, Lie{"HugeTargetCount", 9, true, 0x01000000},
                      Lie{"HugeItemCount", 13, true, 0x00FFFFFF}, Lie{"InfiniteSpeed", 21, true, 0x7F800000},
                      Lie{"EmptyTrackName", 4, true, 0}, Lie{"NaNItemPosition", 30, true, 0xFFC00000}),
    [](const ::testing::TestParamInfo<Lie>& info) { return info.param.name; });

TEST_F(TrackManager, UpdateMovesOnlyWhileRunningAndTimePasses)
{
    // Static, so that the callback can count without capturing anything. The separate reset makes
    // the test right when it is run repeatedly in one process.
    static int calls = 0;
    calls = 0;
    manager.SetObjectCallback([](kxTrackTargetItem*, std::int32_t user) {
        // The number given to SetObjectCallback comes back with each call.
        EXPECT_EQ(user, 3);
        ++calls;
        return true;
    }, 3);
    kxTrack* track = manager.GetTrack("t", true);
    track->AddPoint(V(0, 0, 0), V(0, 0, 0), V(0, 1, 0));
    track->AddPoint(V(50, 0, 0), V(0, 0, 0), V(0, 1, 0));
    track->SetFlag(kxTrack::Open, true);
    track->Rebuild();
    track->AddTarget(kxTrackTarget::OneSide)->AddItem(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), &g_objects[0]);
    manager.SetSimulating(true);
    // Simulating alone is not enough: the manager must also be running, and the time step must be
    // above zero. Each condition is tried by itself before the call that moves the one item.
    manager.Update(17);
    EXPECT_EQ(calls, 0);
    manager.SetRunning(true);
    manager.Update(0);
    EXPECT_EQ(calls, 0);
    manager.Update(17);
    EXPECT_EQ(calls, 1);
    // Takes the object out of its target. Nothing is left to move, so the next update makes no
    // call and the track has stopped simulating by itself.
    manager.DetachObject(&g_objects[0]);
    manager.Update(17);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(track->IsSimulating());
    manager.Clear();
    EXPECT_EQ(manager.GetTrackCount(), 0u);
}

// Reads the game's real track file and not one made here, so it fails when that data changes its
// end point. The build has to define QVX_DATA_ROOT.
TEST(TrackData, TheBatsEntryRideLoadsFromTheDataFolder)
{
    kxTrackManager manager;
    manager.SetFolderBase(std::string(QVX_DATA_ROOT) + "/");
    kxTrack* track = manager.GetTrack("Track/Track", false);
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->IsOpen());
    ASSERT_GE(track->points.size(), 2u);
    // It ends where the bat comes to rest.
    ExpectNear(track->points.back().position, V(0, 0, -20.5f));
    const kxTrackSample& last = track->samples.back();
    // The samples must reach the last point as well, since movement along the track follows them
    // and not the points.
    ExpectNear(EndOf(last), V(0, 0, -20.5f), 1e-3f);
    EXPECT_GT(track->GetTotalLength(), 20.0f);
}

} // namespace
