// Level files: the empty scene's exact bytes, a round trip of every object
// kind and of joints and tracks, the load's clocks and diamonds, and bad
// files (truncated, garbage, lying counts, oversized) that fail with a log
// line, leave an empty scene and change nothing on disk.
#include "world/objects/LevelFile.h"

#include "GameSceneFixture.h"
#include "platform/physics/NxScene.h"
#include "platform/runtime/BinaryIO.h"
#include "tracks/kxTrackManager.h"
#include "world/objects/CBrick.h"
#include "world/objects/CGrObject.h"
#include "world/objects/ObjectFactory.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/JointFactory.h"
#include "world/physics/TrackRiders.h"

#include <cstring>
#include <fstream>

namespace {

// Saves the current scene through WriteLevel into memory, with no file involved. Saving, loading
// the result and saving again gives the two images that the round-trip tests compare. A failed
// write marks the test as failed but still returns what was written so far.
std::vector<std::uint8_t> SceneBytes()
{
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter writer(bytes);
    EXPECT_TRUE(WriteLevel(writer));
    return bytes;
}

// Reads four little-endian bytes as a signed number. There is no bounds check, so the caller must
// know that at + 4 is within the vector; tests assert the size or the layout first.
std::int32_t I32At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::int32_t>(qvx::LoadU32LE(bytes.data() + at));
}

// Where two files first differ (their common length when one is a prefix), for failure messages.
std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(i);
}

// Uses EXPECT_TRUE on the comparison, so a failure prints two sizes and one offset instead of
// thousands of bytes. The message is built only on failure, and then evaluates both arguments a
// second time: an argument such as SceneBytes() saves the scene again.
#define EXPECT_SAME_BYTES(a, b) EXPECT_TRUE((a) == (b)) << FirstDifference((a), (b))

// A plain substring search over the log lines; an empty log gives false. Tests clear the log
// before the step they check, otherwise a line from an earlier step would match.
bool LogHas(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// Every keyword the factory knows but the singletons' and the explosion
// helper's, as objects of plain shapes; the shots and balls get the two
// shapes their set-up expects.
const char* const kKinds[] = {"ball",         "brick",         "prize",      "bullet",    "wall",      "cannon",
                              "firework",     "spring",        "volcano",    "teleportsrc", "teleportdest",
                              "generatorgood", "generatorbad", "tree",       "cloth",     "firerocket",
                              "vibro",        "flicker",       "metall",     "dynamite",  "train",
                              "pregrada",     "pinball",       "kometa",     "lazernik",  "dinamitnik",
                              "dynamite-a",   "kosmolet",      "ula",        "ufo",       "granata",
                              "smoker",       "board",         "bat",        "shadowcaster", "background",
                              "light"};

// Fixture that builds scenes from small object files, saves them with SceneBytes and loads them
// back with Read. The save and load code reaches the fixture's track manager through the global
// g_levelFileHooks, so the hooks must be set before either runs and cleared before the fixture
// goes away.
class LevelFileTest : public GameSceneTest {
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // Starts from default hooks, so that a hook set by an earlier test cannot fire here, and
        // then sets the one that every test needs.
        g_levelFileHooks = LevelFileHooks();
        g_levelFileHooks.tracks = &tracks;
        // The material is both registered in memory and written to the data folder, with the same
        // density, so "stone" means the same thing from either source.
        AddMaterials(R"(<Materials><Material name="stone" density="3"/></Materials>)");
        Write("Data/Materials/materials.xml", R"(<Materials><Material name="stone" density="3"/></Materials>)");
    }
    void TearDown() override
    {
        // The hooks hold a pointer to the tracks member, which dies with the fixture; resetting
        // them here keeps the global from pointing at a destroyed manager.
        g_levelFileHooks = LevelFileHooks();
        GameSceneTest::TearDown();
    }

    // Makes an object the way the game's files do: it writes a one-object file named after the
    // object and loads it at the given place. A second call with the same name overwrites that
    // file, and objects already loaded stay in the scene. Returns null when the load makes no
    // actor.
    NxActor* Place(const std::string& keyword, const NxVec3& at, const std::string& name = "thing")
    {
        const bool twoShapes = keyword == "ball" || keyword == "bullet" || keyword == "kometa" || keyword == "ula";
        std::string shapes = twoShapes ? R"(<sphere radius="0.5"/><sphere radius="0.5"/>)"
                                       : R"(<box dimensions="2 1 1" translation="0 0.5 0"/>)";
        const std::string file = "obj_" + name + ".xml";
        Write(file, "<Object type=\"" + keyword + "\" name=\"" + name + "\"><material name=\"stone\"/><Shapes>" +
                        shapes + "</Shapes></Object>");
        std::vector<NxActor*> list;
        // An EXPECT because the method returns a value, and gtest's ASSERT macros work only in
        // functions returning void. The null return below lets the caller stop instead.
        EXPECT_TRUE(LoadObjectFile(file.c_str(), at, NxMat33(), list)) << keyword;
        return list.empty() ? nullptr : list.front();
    }

    // Loads bytes as a level into a fresh scene.
    bool Read(const std::vector<std::uint8_t>& bytes)
    {
        qvx::BinaryReader reader(bytes.data(), bytes.size());
        // The name given here is what log lines carry; the truncation test looks for "test level"
        // in them.
        return ReadLevel(reader, "test level");
    }

    // Shared by saves, loads and the tests themselves: tests fill it directly, a save writes its
    // tracks and a load replaces them.
    kxTrackManager tracks;
};

TEST_F(LevelFileTest, EmptySceneIsSixtyNineBytesAndRoundTrips)
{
    ASSERT_EQ(ActorCount(), 0u);
    const std::vector<std::uint8_t> bytes = SceneBytes();
    // An ASSERT, since the two reads below depend on it: the last count starts at 65 and its four
    // bytes end exactly at 69.
    ASSERT_EQ(bytes.size(), 69u);
    // The text has 36 characters, so comparing 37 bytes also checks its terminating zero.
    EXPECT_EQ(std::memcmp(bytes.data(), "Quorvexallin serialize level ver 4.0", 37), 0);
    EXPECT_EQ(I32At(bytes, 61), 0); // the tracks block's count
    EXPECT_EQ(I32At(bytes, 65), 0); // the targets block's count
    // Leaves a track in the manager before the load. The count of 0 afterwards shows that a load
    // replaces the tracks, even with an empty set, rather than adding to them.
    tracks.GetTrack("left/over", true);
    ASSERT_TRUE(Read(bytes));
    EXPECT_EQ(ActorCount(), 0u);
    EXPECT_EQ(tracks.GetTrackCount(), 0u);
    EXPECT_SAME_BYTES(SceneBytes(), bytes);
}

// Puts one object of each listed kind in the scene, each with the kind as its name, so that each
// gets its own file. The type lists are compared before the bytes, because a wrong type is far
// easier to read in a failure than a byte offset.
TEST_F(LevelFileTest, EveryObjectKindRoundTripsByteForByte)
{
    float x = -30;
    for (const char* kind : kKinds) {
        Place(kind, NxVec3{x, 1, 3}, kind);
        x += 1.7f;
    }
    std::vector<std::int32_t> typesBefore;
    for (NxU32 i = 0; i < ActorCount(); ++i)
        if (CGrObject* o = CGrObject::FromUserData(g_NxScene->getActors()[i]->userData))
            typesBefore.push_back(o->type);
    const std::vector<std::uint8_t> first = SceneBytes();
    ASSERT_TRUE(Read(first));
    std::vector<std::int32_t> typesAfter;
    for (NxU32 i = 0; i < ActorCount(); ++i)
        if (CGrObject* o = CGrObject::FromUserData(g_NxScene->getActors()[i]->userData))
            typesAfter.push_back(o->type);
    EXPECT_EQ(typesAfter, typesBefore);
    // Equal bytes show that whatever a save writes is restored by a load. A field that is never
    // written would not show here, which is why the next test looks at the object's own members.
    EXPECT_SAME_BYTES(SceneBytes(), first);
}

TEST_F(LevelFileTest, RecordKeepsPoseIdFlagsMaterialAndTheUserDataWordIsOne)
{
    NxActor* actor = Place("brick", NxVec3{1, 2, 3});
    ASSERT_NE(actor, nullptr);
    CGrObject* brick = CGrObject::FromUserData(actor->userData);
    const std::int32_t id = brick->id;
    // Sets a known bit by hand, so the flags word in the file must carry it for the check after
    // the load to pass.
    brick->flags |= 0x400;
    const std::vector<std::uint8_t> bytes = SceneBytes();
    // header, gravity, count, then the actor image: its user data word is 1.
    EXPECT_EQ(I32At(bytes, 49), 1);
    // The actor count at 49 takes four bytes, so the first record starts at 53, and the word lies
    // 64 bytes into it. A constant stands there instead of the pointer held in memory, since an
    // address means nothing to a later run.
    EXPECT_EQ(I32At(bytes, 53 + 64), 1);
    ASSERT_TRUE(Read(bytes));
    ASSERT_EQ(ActorCount(), 1u);
    NxActor* back = g_NxScene->getActors()[0];
    CGrObject* again = CGrObject::FromUserData(back->userData);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->type, static_cast<std::int32_t>(ObjectType::Brick));
    // The id must come from the file, not be handed out afresh, because the track data finds its
    // riders by id.
    EXPECT_EQ(again->id, id);
    EXPECT_TRUE(again->HasFlag(0x400));
    ASSERT_NE(again->material, nullptr);
    EXPECT_EQ(again->material->name, "stone");
    EXPECT_NEAR(back->getGlobalPosition().y, 2.0f, 1e-5f);
    EXPECT_EQ(back->getShapes()[0]->getGroup(), 2u);
}

// Saves three joints, one of them to the world through a null second actor, and expects two back.
// The checks rely on the scene listing joints in the order they were made.
TEST_F(LevelFileTest, JointsComeBackOnTheirObjectsAndD6IsSavedButNotMade)
{
    NxActor* a = Place("brick", NxVec3{-2, 1, 0}, "a");
    NxActor* b = Place("brick", NxVec3{2, 1, 0}, "b");
    JointSpring spring{5, 1, 0.5f};
    ASSERT_NE(CreateJoint(NX_JOINT_REVOLUTE, a, b, NxVec3{0, 1, 0}, NxVec3{1, 0, 0}, 1, 0, 20, 3, 0, &spring), nullptr);
    ASSERT_NE(CreateJoint(NX_JOINT_FIXED, a, nullptr, NxVec3{-2, 1, 0}, NxVec3{0, 1, 0}, 0, 0, 0, 0, 0, nullptr), nullptr);
    ASSERT_NE(CreateJoint(NX_JOINT_D6, a, b, NxVec3{0, 1, 0}, NxVec3{0, 1, 0}, 0, 0, 0, 0, 0, nullptr), nullptr);
    const std::vector<std::uint8_t> first = SceneBytes();
    ASSERT_TRUE(Read(first));
    ASSERT_EQ(g_NxScene->getNbJoints(), 2u);
    g_NxScene->resetJointIterator();
    NxJoint* revolute = g_NxScene->getNextJoint();
    ASSERT_EQ(revolute->getType(), NX_JOINT_REVOLUTE);
    NxActor* a0 = nullptr;
    NxActor* a1 = nullptr;
    revolute->getActors(&a0, &a1);
    ASSERT_NE(a0, nullptr);
    ASSERT_NE(a1, nullptr);
    // The load makes new actors, so old pointers cannot be compared; the two bricks are told apart
    // by place, a at x = -2 and b at x = 2.
    EXPECT_NEAR(a0->getGlobalPosition().x, -2, 1e-5f);
    EXPECT_NEAR(a1->getGlobalPosition().x, 2, 1e-5f);
    NxJoint* fixed = g_NxScene->getNextJoint();
    fixed->getActors(&a0, &a1);
    EXPECT_EQ(a1, nullptr);
    // The D6 joint is gone on load, so the second save is one record shorter.
    const std::vector<std::uint8_t> second = SceneBytes();
    // The 12 bytes are the whole record of the D6 joint, so nothing else in the file may have
    // changed size.
    EXPECT_EQ(second.size(), first.size() - 12);
}

TEST_F(LevelFileTest, TracksAndRidersComeBackByObjectId)
{
    NxActor* rider = Place("brick", NxVec3{0, 1, 0});
    kxTrack* track = tracks.GetTrack("Track/Track", true);
    track->AddPoint(kxVector3(0, 10, -20), kxVector3(0, 0, 1), kxVector3(0, 1, 0));
    track->AddPoint(kxVector3(0, 1, -10), kxVector3(0, 0, 1), kxVector3(0, 1, 0));
    track->Rebuild();
    AttachActorToTrackTarget(track->AddTarget(1), rider);
    // A load leaves every track simulating; a level saved so reads back the same.
    tracks.SetSimulating(true);
    const std::vector<std::uint8_t> first = SceneBytes();
    ASSERT_TRUE(Read(first));
    // The track was made as "Track/Track"; finding it in lower case shows that its name is matched
    // without regard to case after a load.
    ASSERT_NE(tracks.FindTrack("track/track"), nullptr);
    CGrObject* back = CGrObject::FromUserData(g_NxScene->getActors()[0]->userData);
    EXPECT_TRUE(back->HasFlag(GOF_ON_TRACK));
    // The flag above belongs to the object alone; comparing the bytes also covers the track's own
    // side, its points and its target with the rider.
    EXPECT_SAME_BYTES(SceneBytes(), first);
}

// The helper's type code is 0, and a record with type 0 makes a load fail, so saving it would give
// a file that cannot be read back.
TEST_F(LevelFileTest, ExplosionHelperIsLeftOut)
{
    Place("brick", NxVec3{0, 1, 0}, "kept");
    Place("explose", NxVec3{3, 1, 0}, "helper");
    ASSERT_EQ(ActorCount(), 2u);
    ASSERT_TRUE(Read(SceneBytes()));
    EXPECT_EQ(ActorCount(), 1u);
}

TEST_F(LevelFileTest, StringsAreCappedAndEndAtTheirFirstZero)
{
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter writer(bytes);
    // The explicit length of 5 keeps the zero inside the string; without it the constructor would
    // stop at "ab". The next read succeeding shows that the reader is left at the start of the
    // following string.
    WriteString(writer, std::string("ab\0cd", 5));
    WriteString(writer, std::string(259, 'x'));
    WriteString(writer, std::string(260, 'y'));
    qvx::BinaryReader reader(bytes.data(), bytes.size());
    std::string text;
    ASSERT_TRUE(ReadString(reader, text));
    EXPECT_EQ(text, "ab");
    ASSERT_TRUE(ReadString(reader, text));
    EXPECT_EQ(text.size(), 259u);
    EXPECT_FALSE(ReadString(reader, text));
    // A length of -1 with one byte behind it: it must be refused, not taken as a huge unsigned
    // size.
    const std::uint8_t negative[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a'};
    qvx::BinaryReader bad(negative, sizeof negative);
    EXPECT_FALSE(ReadString(bad, text));
}

TEST_F(LevelFileTest, LoadStartsTheClocksAndHidesTenDiamonds)
{
    // Fourteen bricks are more than the ten diamonds to hide, so a load that marked every brick
    // would be caught.
    for (int i = 0; i < 14; ++i)
        Place("brick", NxVec3{-14.0f + 2.0f * i, 1, 0}, "b" + std::to_string(i));
    ASSERT_EQ(SaveLevelFile("level.lvl"), S_OK);
    static int medalCalls = 0;
    static bool loadingSeen = false;
    // Once true, the flag stays true, so a later call with false does not erase the sighting. The
    // lambdas capture nothing, which is why the variables they use are static.
    g_levelFileHooks.setLoading = [](bool on) { loadingSeen = loadingSeen || on; };
    g_levelFileHooks.medalTimer = [](std::int32_t, void*) {
        ++medalCalls;
        return false;
    };
    // A leftover count from an earlier game, so that the reset to 0 can be seen.
    g_diamondsCollected = 5;
    ASSERT_EQ(LoadLevelFile("level.lvl"), 0);
    EXPECT_TRUE(loadingSeen);
    EXPECT_EQ(g_diamondsCollected, 0);
    int diamonds = 0;
    for (NxU32 i = 0; i < ActorCount(); ++i)
        if (CGrObject* o = CGrObject::FromUserData(g_NxScene->getActors()[i]->userData))
            if (CGrObject* b = o->AsBrick())
                diamonds += static_cast<CBrick*>(b)->prizeValue == 0x800000u;
    EXPECT_EQ(diamonds, 10);
    // The ids and times are parallel arrays: event i must wait kMedalEventTimes[i] and fire once,
    // without repeating.
    for (int i = 0; i < 3; ++i) {
        const kxTimedEvent* event = g_gameTimer.FindEvent(kMedalEventIds[i]);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->interval, kMedalEventTimes[i]);
        EXPECT_FALSE(event->flags & kxTimedEvent::FlagRepeat);
    }
}

TEST_F(LevelFileTest, MissingFileChangesNothing)
{
    Place("brick", NxVec3{0, 1, 0});
    NxScene* scene = g_NxScene;
    EXPECT_EQ(LoadLevelFile("nowhere.lvl"), E_FAIL);
    // The same scene pointer and the brick still in it show that the file is opened before the old
    // scene is given up.
    EXPECT_EQ(g_NxScene, scene);
    EXPECT_EQ(ActorCount(), 1u);
    EXPECT_TRUE(LogHas(logLines(), "nowhere.lvl"));
}

// Tries every prefix of a good file, from no bytes to one short of the whole. Three kinds of
// object and a track with two points make the cuts fall in different sorts of record. The scene is
// not rebuilt between cuts, so each load must clear away whatever it had made before the data ran
// out.
TEST_F(LevelFileTest, EveryTruncationFailsWithAnEmptyScene)
{
    Place("brick", NxVec3{0, 1, 0}, "a");
    Place("ball", NxVec3{3, 1, 0}, "b");
    Place("light", NxVec3{0, 9, 0}, "c");
    kxTrack* track = tracks.GetTrack("Track/Track", true);
    track->AddPoint(kxVector3(0, 10, -20), kxVector3(0, 0, 1), kxVector3(0, 1, 0));
    track->AddPoint(kxVector3(0, 1, -10), kxVector3(0, 0, 1), kxVector3(0, 1, 0));
    const std::vector<std::uint8_t> whole = SceneBytes();
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        logLines().clear();
        EXPECT_FALSE(Read(part)) << cut;
        EXPECT_EQ(ActorCount(), 0u) << cut;
        EXPECT_EQ(g_NxScene->getNbJoints(), 0u) << cut;
        EXPECT_EQ(tracks.GetTrackCount(), 0u) << cut;
        EXPECT_TRUE(LogHas(logLines(), "test level")) << cut;
    }
    // The uncut file still loads, so the failures came from the cuts and left the scene usable.
    EXPECT_TRUE(Read(whole));
}

// Files that lie: each case patches one field of a good file.
TEST_F(LevelFileTest, LyingFieldsFailTheLoad)
{
    Place("brick", NxVec3{0, 1, 0});
    const std::vector<std::uint8_t> good = SceneBytes();
    // The header's 37 bytes and a gravity vector of 12 put the count at 49. For this one brick the
    // body flag is then at 53 + 92 = 145 and the shape count at 266. A change to the record layout
    // must be carried into these numbers.
    const std::size_t actorCount = 49;
    const std::size_t record = 53;
    const std::size_t shapeCount = record + 92 + 1 + 120; // a dynamic brick
    // Checks the offsets against the real file before patching; if they had drifted, the cases
    // would damage other fields.
    ASSERT_EQ(good[record + 92], 1); // the body flag
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        const char* logged;
    };
    // The huge shape count is patched one byte late: 00 00 10 00 goes to 267 to 270, the low byte
    // at 266 keeps its 1, and the count reads 0x10000001. The case of two actors leaves the second
    // record to be read from bytes that are not one.
    const Case cases[] = {
        {"huge actor count", actorCount, 0x7FFFFFFF, "actor count"},
        {"negative actor count", actorCount, 0xFFFFFFFF, "actor count"},
        {"two actors where one is", actorCount, 2, "does not read"},
        {"body flag of 7", record + 92, 7, "body flag"},
        {"huge shape count", shapeCount + 1, 0x00100000, "shape count"},
        {"unknown shape type", shapeCount + 4, 9, "unknown shape type"},
        {"object type 34", shapeCount + 8 + 100, 34, "makes no object"},
        {"object type 0", shapeCount + 8 + 100, 0, "makes no object"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        // Bytes are patched one at a time: the offsets need not be aligned.
        for (int i = 0; i < 4 && c.at + i < bad.size(); ++i)
            bad[c.at + i] = static_cast<std::uint8_t>(c.value >> (8 * i));
        if (c.at == record + 92)
            bad[c.at] = 7;
        logLines().clear();
        EXPECT_FALSE(Read(bad)) << c.what;
        EXPECT_EQ(ActorCount(), 0u) << c.what;
        // Checks the reason as well as the failure, so a case cannot pass because some other field
        // was refused first.
        EXPECT_TRUE(LogHas(logLines(), c.logged)) << c.what << ": " << (logLines().empty() ? "" : logLines()[0]);
    }
}

TEST_F(LevelFileTest, GarbageAndOversizedFilesFailAndChangeNothingOnDisk)
{
    std::string garbage(5000, '\0');
    // A fixed pattern that is the same in every run: 7, 138, 18 and so on, repeating after 251
    // bytes.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 131 + 7) % 251);
    Write("garbage.lvl", garbage);
    EXPECT_EQ(LoadLevelFile("garbage.lvl"), E_FAIL);
    EXPECT_EQ(ActorCount(), 0u);
    EXPECT_EQ(qvxtest::ReadFile(folder / "garbage.lvl"), garbage);
    {
        // Seeking past the limit and writing one byte makes a file of the limit plus 11 bytes
        // without writing the rest. The inner block closes the stream before the load opens the
        // file.
        std::ofstream big(folder / "big.lvl", std::ios::binary);
        big.seekp(static_cast<std::streamoff>(kMaxLevelFileBytes) + 10);
        big.put('x');
    }
    logLines().clear();
    EXPECT_EQ(LoadLevelFile("big.lvl"), E_FAIL);
    EXPECT_TRUE(LogHas(logLines(), "too large"));
}

TEST_F(LevelFileTest, AFailedSaveKeepsTheOldFile)
{
    Place("brick", NxVec3{0, 1, 0});
    ASSERT_EQ(SaveLevelFile("kept.lvl"), S_OK);
    const std::string before = qvxtest::ReadFile(folder / "kept.lvl");
    // A folder that does not exist and a null path must both be reported as failures, not crash,
    // and leave the earlier file as it was.
    EXPECT_EQ(SaveLevelFile("no/such/folder/kept.lvl"), E_FAIL);
    EXPECT_EQ(SaveLevelFile(nullptr), E_FAIL);
    EXPECT_EQ(qvxtest::ReadFile(folder / "kept.lvl"), before);
    // A save over an existing file replaces it whole.
    Place("brick", NxVec3{4, 1, 0}, "second");
    ASSERT_EQ(SaveLevelFile("kept.lvl"), S_OK);
    EXPECT_GT(qvxtest::ReadFile(folder / "kept.lvl").size(), before.size());
}

} // namespace
