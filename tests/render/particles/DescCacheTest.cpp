// The description cache: which element a name picks, under which key it is
// cached, the kinds' defaults and keys, and what a bad file gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "ParticleFiles.h"
#include "platform/runtime/Random.h"

using particletest::ParticleFolder;

// Deletes name.xml from the test folder. A lookup that still succeeds afterwards must have come
// from the cache, and one that fails shows the cache had let go. A file that is already gone is no
// error: std::filesystem::remove just returns false.
void particletest::ParticleFolder::Remove(const std::string& name) { std::filesystem::remove(dir / (name + ".xml")); }

namespace {

// googletest builds a new fixture object for each test, so each starts with its own folder and
// manager and an empty cache. That is what lets the tests compare DescriptionCount with exact
// numbers.
class DescCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.Write("smoke", R"(<particle name="first" type="smoke" size="3"/>
                               <particle name="second" type="smoke" size="4"/>)");
        // Three different fates in one file: "smok" is no kind, so flame can't be used; Spark is
        // the first usable element and has its name and type in mixed case; glow is valid too, but
        // a bare "effects" must stop before it.
        files.Write("effects", R"(<particle name="flame" type="smok" size="1"/>
                                 <particle name="Spark" type="Flash" size="7"/>
                                 <particle name="glow" type="oreol" size="8"/>)");
        // The second element has the same name as its file. "x" must give the first element (rain,
        // size 1) and "x/x" the second (snowfall, size 2), so the two forms may not share a key.
        files.Write("x", R"(<particle name="other" type="rain" size="1"/>
                           <particle name="x" type="snowfall" size="2"/>)");
    }
    ParticleFolder files;
};

// One lookup and its expected result. The sizes differ within each file, so size tells which
// element was picked even where the types are equal, as with 3 and 4 in smoke.xml. When key is
// null, type and size are not looked at.
struct NameCase {
    const char* name;
    const char* key; // expected cache key, null when nothing is found
    int type;
    float size;
};

class DescNames : public DescCache, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DescNames, PicksTheElementAndKey)
{
    const NameCase& c = GetParam();
    kxParticleDesc* desc = files.manager.GetDesc(c.name);
    if (!c.key) {
        EXPECT_EQ(desc, nullptr);
        // A failed lookup must leave no entry behind, not even an empty one under the asked name.
        EXPECT_EQ(files.manager.DescriptionCount(), 0u);
        return;
    }
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->type, c.type);
    EXPECT_FLOAT_EQ(desc->size, c.size);
    EXPECT_TRUE(files.manager.HasDescription(c.key));
    // Together with HasDescription this shows that the description is stored under the normalised
    // key alone. "effects\\SPARK" must not leave a second entry under its own spelling.
    EXPECT_EQ(files.manager.DescriptionCount(), 1u);
}

const NameCase kNames[] = {
    {"smoke", "smoke/", kxParticleSmoke, 3},                  // first valid element
    {"SMOKE", "smoke/", kxParticleSmoke, 3},                  // names are lower-cased
    {"smoke/second", "smoke/second", kxParticleSmoke, 4},     // element by name
    {"effects/spark", "effects/spark", kxParticleFlash, 7},   // name and type in any case
    {"effects\\SPARK", "effects/spark", kxParticleFlash, 7},  // either separator
    {"effects/", "effects/", kxParticleFlash, 7},             // "smok" skipped, next one used
    {"effects", "effects/", kxParticleFlash, 7},              // bare name = trailing separator
    {"effects/flame", nullptr, 0, 0},                         // the only match has no valid type
    {"effects/none", nullptr, 0, 0},                          // no such element
    {"missing", nullptr, 0, 0},                               // no such file
    {"", nullptr, 0, 0},
    {"../smoke", nullptr, 0, 0},                              // never outside the folder
    {"/smoke", nullptr, 0, 0},
    {"\\smoke", nullptr, 0, 0},
    {"..\\x/x", nullptr, 0, 0},
    {"x", "x/", kxParticleRain, 1},                           // first element of x.xml...
    {"x/x", "x/x", kxParticleSnowfall, 2},                    // ...is not the element named x
};

// Test names may hold only letters, digits and underscores and must be unique, so other characters
// become underscores and the index goes in front. "/smoke" and "\\smoke" both turn into "_smoke"
// but end up as "12__smoke" and "13__smoke".
std::string CaseName(const ::testing::TestParamInfo<NameCase>& info)
{
    std::string out;
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    for (const char* p = info.param.name; *p; ++p)
        out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return std::to_string(info.index) + "_" + (out.empty() ? "empty" : out);
}

INSTANTIATE_TEST_SUITE_P(Names, DescNames, ::testing::ValuesIn(kNames), CaseName);

TEST_F(DescCache, BareAndNamedFormsKeepTheirOwnDescriptions)
{
    // Whichever comes first, the other still gets its own element.
    kxParticleDesc* named = files.manager.GetDesc("x/x");
    kxParticleDesc* bare = files.manager.GetDesc("x");
    ASSERT_NE(named, nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_NE(named, bare);
    EXPECT_EQ(named->type, kxParticleSnowfall);
    EXPECT_EQ(bare->type, kxParticleRain);
}

TEST_F(DescCache, ASecondStartSharesTheCachedDescriptionWithoutReading)
{
    kxParticleInstanceDX* a = files.manager.Start("smoke");
    ASSERT_NE(a, nullptr);
    files.Remove("smoke"); // a second read would now fail
    kxParticleInstanceDX* b = files.manager.Start("smoke");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The instances are separate, but both point at the same description object. As the file was
    // already gone at the second Start, that description came from memory.
    EXPECT_EQ(a->GetDesc(), b->GetDesc());
    EXPECT_EQ(files.manager.Instances().size(), 2u);
}

TEST_F(DescCache, ClearForgetsDescriptionsAndInstances)
{
    ASSERT_NE(files.manager.Start("smoke"), nullptr);
    files.manager.Clear();
    EXPECT_EQ(files.manager.DescriptionCount(), 0u);
    EXPECT_TRUE(files.manager.Instances().empty());
    // With the file still in place, a Start after Clear would simply read it again. Removing it
    // makes the null below prove that the cached description is gone.
    files.Remove("smoke");
    EXPECT_EQ(files.manager.Start("smoke"), nullptr);
}

TEST_F(DescCache, BadRootsAndBrokenFilesGiveNothing)
{
    // The last argument is the root element's name. The element inside is valid in both files, so
    // the root alone decides: "effects" is refused, while "PARTICLES" passes because case is
    // ignored.
    files.Write("wrongroot", R"(<particle type="smoke"/>)", "effects");
    files.Write("caseroot", R"(<particle type="smoke"/>)", "PARTICLES");
    qvxtest::WriteFile(files.dir / "broken.xml", "<particles><particle type=\"smoke\"");
    files.Write("notype", R"(<particle name="a"/><particle name="b" type=""/>)");
    EXPECT_EQ(files.manager.GetDesc("wrongroot"), nullptr);
    EXPECT_EQ(files.manager.GetDesc("broken"), nullptr);
    EXPECT_EQ(files.manager.GetDesc("notype"), nullptr);
    // Counted before "caseroot" is looked up, since that lookup succeeds and adds an entry.
    EXPECT_EQ(files.manager.DescriptionCount(), 0u);
    EXPECT_NE(files.manager.GetDesc("caseroot"), nullptr);
}

TEST_F(DescCache, HostileFilesAreRefusedBeforeTheParser)
{
    std::string deep = R"(<particle name="a" type="smoke"/>)";
    // The tags are opened and not closed, giving 200000 levels. A parser that recurses per level
    // would run out of stack here, which would end the whole test program and not just fail this
    // test.
    for (int i = 0; i < 200000; ++i)
        deep += "<p>";
    files.Write("deep", deep);
    std::string wide = R"(<particle name="a" type="smoke")";
    // The attributes k0 to k299 have different names and the element is closed, so this file is
    // well-formed XML with a valid type. The null below therefore comes from a limit on its size
    // or shape, not from a syntax error.
    for (int i = 0; i < 300; ++i)
        wide += " k" + std::to_string(i) + "=\"1\"";
    files.Write("wide", wide + "/>");
    EXPECT_EQ(files.manager.GetDesc("deep"), nullptr);
    EXPECT_EQ(files.manager.GetDesc("wide"), nullptr);
    EXPECT_EQ(files.manager.DescriptionCount(), 0u);
}

TEST_F(DescCache, FileNamesAreFoundWithoutRegardToCase)
{
    // The name is lower-cased for the lookup while the file keeps its capitals. On a file system
    // that tells case apart, only a search that ignores case can find it. The element has no name,
    // which is enough for the bare form.
    files.Write("LeafFall", R"(<particle type="leaffall"/>)");
    kxParticleDesc* desc = files.manager.GetDesc("LeafFall");
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->type, kxParticleLeafFall);
}

TEST(DescCacheFolder, NoFolderGivesNothing)
{
    kxParticleManagerDX manager(nullptr);
    EXPECT_EQ(manager.GetDesc("smoke"), nullptr);
}

// Defaults and keys of the kinds, through whole elements.
kxParticleDesc* ReadOne(ParticleFolder& files, const std::string& element)
{
    // Counts on through all tests of the run, so each call writes a new file ("one0", "one1" and
    // so on). With a repeated name the manager would return the description cached for an earlier
    // element instead of reading this one.
    static int serial = 0;
    const std::string name = "one" + std::to_string(serial++);
    files.Write(name, element);
    return files.manager.GetDesc(name.c_str());
}

TEST_F(DescCache, NumBelowOneKeepsTheKindDefault)
{
    // Zero, negative, missing and non-numeric counts all fall back to the default of the kind: 100
    // for smoke, 6 for laser, 10 for lightning and 2 for oreol. The last line shows that a count
    // of 7 is taken as written.
    EXPECT_EQ(ReadOne(files, R"(<particle type="smoke" num="0"/>)")->num, 100);
    EXPECT_EQ(ReadOne(files, R"(<particle type="smoke" num="-5"/>)")->num, 100);
    EXPECT_EQ(ReadOne(files, R"(<particle type="laser" num="0"/>)")->num, 6);
    EXPECT_EQ(ReadOne(files, R"(<particle type="lightning"/>)")->num, 10);
    EXPECT_EQ(ReadOne(files, R"(<particle type="oreol" num="abc"/>)")->num, 2);
    EXPECT_EQ(ReadOne(files, R"(<particle type="smoke" num="7"/>)")->num, 7);
}

TEST_F(DescCache, RndIsDrawnOnceWithinItsBounds)
{
    qvx_srand(7);
    for (int i = 0; i < 20; ++i) {
        // Both spellings, "rnd 1 2" and "rnd(3 4)", are accepted, and the upper bound is excluded.
        // The raw string needs its x delimiter because the text contains a closing bracket
        // followed by a quote, which would end a plain R"( literal.
        kxParticleDesc* d = ReadOne(files, R"x(<particle type="smoke" size="rnd 1 2" speed="rnd(3 4)"/>)x");
        ASSERT_NE(d, nullptr);
        EXPECT_GE(d->size, 1.0f);
        EXPECT_LT(d->size, 2.0f);
        EXPECT_GE(d->speed, 3.0f);
        EXPECT_LT(d->speed, 4.0f);
    }
}

TEST_F(DescCache, KindDefaults)
{
    kxParticleDesc* leaf = ReadOne(files, R"(<particle type="leaffall"/>)");
    EXPECT_EQ(leaf->dimension, D3DXVECTOR3(10, 10, 10));
    EXPECT_FLOAT_EQ(leaf->radius, 1);
    EXPECT_FLOAT_EQ(leaf->angle, 10);
    EXPECT_FLOAT_EQ(leaf->speedAngular, 0.5f);
    EXPECT_FLOAT_EQ(leaf->height, 100);

    kxParticleDesc* blow = ReadOne(files, R"(<particle type="leafblow" radius="3"/>)");
    EXPECT_FLOAT_EQ(blow->radiusOffset, 3); // follows radius when absent
    EXPECT_FLOAT_EQ(blow->fadeTime, 0);
    EXPECT_EQ(blow->axisE1, D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(blow->axisE2, D3DXVECTOR3(0, 1, 0));

    kxParticleDesc* trail = ReadOne(files, R"(<particle type="trail"/>)");
    // The default trail colours have zero alpha: only the lower three bytes, white and then red,
    // are set.
    EXPECT_EQ(trail->colour1, 0x00FFFFFFu);
    EXPECT_EQ(trail->colour2, 0x00FF0000u);
    EXPECT_EQ(trail->flags & kxParticleFlagModulate, 0u);

    kxParticleDesc* oreol = ReadOne(files, R"(<particle type="oreol"/>)");
    EXPECT_EQ(oreol->num, 2);
    EXPECT_FLOAT_EQ(oreol->pulseRate, 2);
    EXPECT_FLOAT_EQ(oreol->radiusOffset, 2);
    // The oreol starts with the inverse flag set, so a file has to switch it off explicitly.
    EXPECT_NE(oreol->flags & kxParticleFlagInverse, 0u);
    EXPECT_EQ(oreol->flags & kxParticleFlagShadow, 0u);

    kxParticleDesc* laser = ReadOne(files, R"(<particle type="laser"/>)");
    EXPECT_FLOAT_EQ(laser->size, 2);
    EXPECT_EQ(laser->colour1, 0xFFFFFF00u);
    EXPECT_EQ(laser->colour2, 0xFFFF0000u);

    kxParticleDesc* bolt = ReadOne(files, R"(<particle type="lightning"/>)");
    EXPECT_FLOAT_EQ(bolt->shakeCoeff, 1.05f);
    EXPECT_FLOAT_EQ(bolt->shiftCoeff, 1);

    kxParticleDesc* bubble = ReadOne(files, R"(<particle type="waterbubble"/>)");
    EXPECT_FLOAT_EQ(bubble->speed, 4.5f);
    EXPECT_FLOAT_EQ(bubble->radius, 10);
    EXPECT_EQ(bubble->direction, D3DXVECTOR3(0, 1, 0));
}

TEST_F(DescCache, KeysOverrideDefaultsAndDirectionsAreUnitLength)
{
    kxParticleDesc* d = ReadOne(files, R"x(<particle type="rain" direction="(0 -4 3)" dimension="1 2 3"
                                             fade_time_msec="0" texture="Drop.PNG" num="12" size="2" speed="9"/>)x");
    // (0, -4, 3) has length 5, so the unit vector is (0, -0.8, 0.6).
    EXPECT_NEAR(d->direction.y, -0.8f, 1e-6);
    EXPECT_NEAR(d->direction.z, 0.6f, 1e-6);
    EXPECT_EQ(d->dimension, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(d->texture, "Drop.PNG"); // as written
    EXPECT_EQ(d->num, 12);
    EXPECT_FLOAT_EQ(d->speed, 9);

    kxParticleDesc* f = ReadOne(files, R"(<particle type="firework" colour1="255 16 32 48" modulate_colour="ON"/>)");
    // The four numbers are alpha, red, green and blue in decimal: 255, 16, 32, 48 become FF, 10,
    // 20, 30.
    EXPECT_EQ(f->colour1, 0xFF102030u);
    EXPECT_NE(f->flags & kxParticleFlagModulate, 0u);

    // A word that is neither true nor false leaves the flag alone.
    kxParticleDesc* o = ReadOne(files, R"(<particle type="oreol" inverse_rotation="2" shadow_position="0 1 0"/>)");
    EXPECT_NE(o->flags & kxParticleFlagInverse, 0u);
    // There is no key for this flag here: giving a shadow_position is what sets it.
    EXPECT_NE(o->flags & kxParticleFlagShadow, 0u);
    kxParticleDesc* o2 = ReadOne(files, R"(<particle type="oreol" inverse_rotation="no"/>)");
    EXPECT_EQ(o2->flags & kxParticleFlagInverse, 0u);

    // The oreol's speed is its pulse rate and its common speed at once.
    kxParticleDesc* o3 = ReadOne(files, R"(<particle type="oreol" speed="0"/>)");
    EXPECT_FLOAT_EQ(o3->pulseRate, 0);
    EXPECT_FLOAT_EQ(o3->speed, 0);
}

TEST_F(DescCache, WaterbubblePlaneIsMadeUnitLengthAndAZeroPlaneIsRefused)
{
    kxParticleDesc* d = ReadOne(files, R"(<particle type="waterbubble" shadow_plane="0 3 0"/>)");
    EXPECT_EQ(d->direction, D3DXVECTOR3(0, 1, 0));
    // (0, 1, 0) is also the waterbubble's default direction, so the flag is the real sign that the
    // plane was accepted. A zero plane has no unit length, so below the direction key stands and
    // the flag stays clear.
    EXPECT_NE(d->flags & kxParticleFlagProject, 0u);
    kxParticleDesc* z = ReadOne(files, R"(<particle type="waterbubble" shadow_plane="0 0 0" direction="1 0 0"/>)");
    EXPECT_EQ(z->direction, D3DXVECTOR3(1, 0, 0));
    EXPECT_EQ(z->flags & kxParticleFlagProject, 0u);
}

TEST_F(DescCache, RecordCountsHaveMinimumsAndACap)
{
    // The laser draws from three records and lightning from two points,
    // whatever num says; past the cap a start fails instead of allocating.
    files.Write("tiny", R"(<particle name="laser" type="laser" num="1"/><particle name="bolt" type="lightning" num="1"/>
                          <particle name="huge" type="smoke" num="100000000"/>
                          <particle name="fire" type="firework" num="1000"/>)");
    kxParticleInstanceDX* laser = files.manager.Start("tiny/laser");
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(laser->Records().size(), 3u);
    kxParticleInstanceDX* bolt = files.manager.Start("tiny/bolt");
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->Records().size(), 2u);
    EXPECT_EQ(files.manager.Start("tiny/huge"), nullptr);
    kxParticleInstanceDX* fire = files.manager.Start("tiny/fire");
    ASSERT_NE(fire, nullptr);
    // Each of the 1000 heads brings ten more records: 1000 x 11 = 11000, which is still under the
    // cap.
    EXPECT_EQ(fire->Records().size(), 11000u);
}

TEST(ParticleKeywords, RoundTrip)
{
    for (int t = 0; t < kxParticleTypeCount; ++t)
        EXPECT_EQ(ParticleTypeFromKeyword(ParticleTypeKeyword(t)), t);
    EXPECT_EQ(ParticleTypeFromKeyword("WaterBubble"), kxParticleWaterBubble);
    // Part of a keyword is not enough: "waterbubble" doesn't match "bubble". An unknown word and a
    // null pointer both give -1, which is outside the range of valid types.
    EXPECT_EQ(ParticleTypeFromKeyword("bubble"), -1);
    EXPECT_EQ(ParticleTypeFromKeyword(nullptr), -1);
}

} // namespace
