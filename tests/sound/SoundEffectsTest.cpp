// Named sound effects: variants, the repeat delay, random pitch, names,
// volume and pan, packs and loose files, and broken lists.
#include "SoundTestSupport.h"

#include <set>

namespace qvxtest {

// Plays named effects made from generated WAV files and identifies them by channel frequency or by
// the level of the mix, which is why the files differ in rate or loudness. The clock defined here
// is shared by the fixture's tests and moved on by hand, so repeat delays pass in test time rather
// than real time. Lists go in through LoadList: a broken entry is dropped from an accepted list,
// while a malformed or excessive list returns E_FAIL and defines nothing.
DWORD SoundManagerTest::s_now = 0;

namespace {

using qvx::demoaudio::MakeStoredZip;

TEST_F(SoundManagerTest, EachVariantPlaysAtMostOncePerRepeatDelay)
{
    // The variants are told apart by their own rates.
    WriteSound("a.wav", 0.1f, 441, 22050);
    WriteSound("b.wav", 0.1f, 441, 11025);
    ASSERT_EQ(LoadList(R"(<root><Sound name="x">
        <Sample filename="a.wav" delay="100" count="8"/><Sample filename="b.wav" delay="100" count="8"/>
      </Sound></root>)"),
              S_OK);
    // Keyed by channel frequency: 22050 stands for a.wav and 11025 for b.wav. The values are the
    // clock times at which each was played.
    std::map<DWORD, std::vector<DWORD>> playsByRate;
    int silent = 0;
    for (int frame = 0; frame < 60; ++frame, s_now += 17) {
        const HCHANNEL ch = m_manager->PlaySound("x", 0, false);
        if (!ch) {
            ++silent;
            continue;
        }
        DWORD freq = 0;
        ASSERT_TRUE(BASS_ChannelGetAttributes(ch, &freq, nullptr, nullptr));
        playsByRate[freq].push_back(s_now);
    }
    // A variant is free again after six frames, 6 * 17 = 102 ms, so the two can fill at most 20 of
    // the 60 frames.
    EXPECT_GT(silent, 0);
    ASSERT_EQ(playsByRate.size(), 2u);
    for (const auto& [rate, times] : playsByRate) {
        // Starts at the second play, because each is compared with the one before it.
        for (std::size_t i = 1; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], 100u) << rate;
    }
}

TEST_F(SoundManagerTest, FrequencyRangeStaysInsideItsBounds)
{
    WriteSound("p.wav", 0.1f, 441, 22050);
    ASSERT_EQ(LoadList(R"(<root><Sound name="pitch">
        <Sample filename="p.wav" delay="0" count="4" freqStart="0.5" freqEnd="1.5"/></Sound></root>)"),
              S_OK);
    DWORD low = 0xFFFFFFFF;
    DWORD high = 0;
    // Nothing is mixed between the plays, so far more are asked for than the count of 4 allows at
    // once. Each must still get a channel.
    for (int i = 0; i < 300; ++i) {
        const HCHANNEL ch = m_manager->PlaySound("pitch", -101, false);
        ASSERT_NE(ch, 0u);
        DWORD freq = 0;
        BASS_ChannelGetAttributes(ch, &freq, nullptr, nullptr);
        low = std::min(low, freq);
        high = std::max(high, freq);
    }
    // Half and one and a half times 22050 are 11025 and 33075. The lower bound may be drawn, the
    // upper one may not.
    EXPECT_GE(low, 11025u);
    EXPECT_LT(high, 33075u);
    // With 300 draws, missing the lowest 1975 Hz of a 22050 Hz span is practically impossible, so
    // a failure means that the range is not fully used.
    EXPECT_LT(low, 13000u);
    EXPECT_GT(high, 31000u);
}

// The pitch is drawn over the whole range, however wide, and evenly: a range
// wider than one draw of the generator still reaches its top quarter, and
// either half of a range comes up as often as the other.
TEST_F(SoundManagerTest, RandomPitchCoversAWideRangeEvenly)
{
    WriteSound("p.wav", 0.1f, 441, 22050);
    ASSERT_EQ(LoadList(R"(<root><Sound name="wide">
        <Sample filename="p.wav" delay="0" count="4" freqStart="0.5" freqEnd="3.5"/></Sound>
        <Sound name="even"><Sample filename="p.wav" delay="0" count="4" freqStart="0.5" freqEnd="1.5"/></Sound></root>)"),
              S_OK);
    // Uses EXPECT because a gtest ASSERT returns without a value and would not compile in a lambda
    // that returns one.
    const auto Pitch = [&](const char* name) {
        const HCHANNEL ch = m_manager->PlaySound(name, -101, false);
        EXPECT_NE(ch, 0u);
        DWORD freq = 0;
        BASS_ChannelGetAttributes(ch, &freq, nullptr, nullptr);
        return freq;
    };
    const DWORD base = 11025, range = 66150; // 0.5 to 3.5 of 22050 Hz
    DWORD high = 0;
    for (int i = 0; i < 400; ++i)
        high = std::max(high, Pitch("wide"));
    // The threshold is 11025 + 49612 = 60637 Hz, and the open upper bound is 77175 Hz.
    EXPECT_GT(high, base + range * 3 / 4);
    EXPECT_LT(high, base + range);

    int lowerHalf = 0;
    const int plays = 2000;
    for (int i = 0; i < plays; ++i)
        lowerHalf += Pitch("even") < 22050 ? 1 : 0;
    // The split is at 22050, the middle of 11025 to 33075. The share over 2000 plays has a
    // standard deviation of about 0.011, so 0.05 leaves more than four of them as margin.
    EXPECT_NEAR(double(lowerHalf) / plays, 0.5, 0.05);
}

TEST_F(SoundManagerTest, RangeThatRoundsToNothingPlaysAtTheBaseFrequency)
{
    WriteSound("p.wav", 0.1f, 441, 22050);
    ASSERT_EQ(LoadList(R"(<root><Sound name="narrow">
        <Sample filename="p.wav" delay="0" freqStart="1.0" freqEnd="1.00001"/></Sound></root>)"),
              S_OK);
    // The range is 22050 * 0.00001, about 0.22 Hz, which is zero as a whole number, so there is
    // nothing to draw from.
    const HCHANNEL ch = m_manager->PlaySound("narrow", 0, false);
    ASSERT_NE(ch, 0u);
    DWORD freq = 0;
    BASS_ChannelGetAttributes(ch, &freq, nullptr, nullptr);
    EXPECT_EQ(freq, 22050u);
}

TEST_F(SoundManagerTest, NamesAreStoredLowerCaseAndTheFirstDefinitionStays)
{
    WriteSound("first.wav", 0.4f, 44100);
    WriteSound("second.wav", 0.1f, 44100);
    ASSERT_EQ(LoadList(R"(<root>
        <Sound name="Hit"><Sample filename="first.wav" volume="50"/></Sound>
        <sound name="hit"><sample filename="second.wav"/></sound></root>)"),
              S_OK);
    // Names are lowered when the list is loaded but not when a sound is played, so the spelling
    // used in the list finds nothing.
    EXPECT_EQ(m_manager->PlaySound("Hit", 0, false), 0u);
    EXPECT_EQ(m_manager->PlaySound("", 0, false), 0u);
    ASSERT_NE(m_manager->PlaySound(std::string("hit"), -100, false), 0u);
    // The first definition at its volume 50, panned fully left.
    const auto mix = Mix(50);
    // Level 0.4 at volume 50 gives 0.2. The second definition would have given 0.1.
    EXPECT_NEAR(Rms(mix, 0), 0.2, 0.002);
    EXPECT_EQ(Rms(mix, 1), 0.0);
}

TEST_F(SoundManagerTest, LoopedSoundPlaysUntilItsOwnerStopsIt)
{
    // The file is far shorter than the 200 ms mixed below, so a steady level can only come from
    // looping.
    WriteSound("hum.wav", 0.25f, 441);
    ASSERT_EQ(LoadList(R"(<root><Sound name="hum"><Sample filename="hum.wav" delay="0"/></Sound></root>)"), S_OK);
    const HCHANNEL ch = m_manager->PlaySound("hum", -101, true);
    EXPECT_NEAR(Rms(Mix(200), 0, 4410), 0.25, 0.001);
    // An enemy moving across the screen pans its loop, frequency and volume kept.
    BASS_ChannelSetAttributes(ch, -1, -1, 100);
    EXPECT_EQ(Rms(Mix(20), 0), 0.0);
    BASS_ChannelStop(ch);
    // Checked on the right side, where the loop was last audible. The left was silent already and
    // would prove nothing.
    EXPECT_EQ(Rms(Mix(20), 1), 0.0);
}

TEST_F(SoundManagerTest, PackEntriesComeFirstWhateverTheirCase)
{
    const auto wav = [](float level) { return qvx::demoaudio::EncodeWav(qvx::demoaudio::Constant(level, 44100, 44100, 1)); };
    // The wanted entry comes second and in another case, so neither taking the first entry nor an
    // exact comparison would find it. Its 0.3 sets it apart from the loose copy at 0.05.
    Write("sounds.dat", MakeStoredZip({{"Other.wav", wav(0.1f)}, {"Click1.WAV", wav(0.3f)}}));
    WriteSound("click1.wav", 0.05f, 44100);
    WriteSound("loose.wav", 0.2f, 44100);
    ASSERT_EQ(LoadList(R"(<root>
        <Sound name="click"><Sample filename="click1.wav"/></Sound>
        <Sound name="loose"><Sample filename="loose.wav"/></Sound></root>)"),
              S_OK);
    m_manager->PlaySound("click", 0, false);
    EXPECT_NEAR(Rms(Mix(20), 0), 0.3, 0.002);
    // The click lasts a second and would otherwise add its 0.3 to the next measurement. Output has
    // to be started again before anything can be heard.
    BASS_Stop();
    BASS_Start();
    m_manager->PlaySound("loose", 0, false);
    EXPECT_NEAR(Rms(Mix(20), 0), 0.2, 0.002);
}

TEST_F(SoundManagerTest, SoundPackElementReplacesThePackForLaterLoads)
{
    const std::string wav = qvx::demoaudio::EncodeWav(qvx::demoaudio::Constant(0.3f, 44100, 44100, 1));
    // There is no loose boom.wav, so the sound can only come from this pack. Its element stands
    // before the Sound because it affects only what is loaded after it.
    Write("extra/effects.pak", MakeStoredZip({{"boom.wav", wav}}));
    ASSERT_EQ(LoadList(R"(<root><SoundPack name="extra/effects.pak"/>
        <Sound name="boom"><Sample filename="boom.wav"/></Sound></root>)"),
              S_OK);
    EXPECT_NE(m_manager->PlaySound("boom", 0, false), 0u);
}

TEST_F(SoundManagerTest, BrokenEntriesAreSkippedAndTheRestLoads)
{
    WriteSound("good.wav", 0.3f, 44100);
    Write("Data/Sounds/garbage.wav", std::string(3000, '\x5a'));
    // Thirty bytes is less than the usual 44-byte WAV header, so the file breaks off before any
    // samples.
    Write("Data/Sounds/cut.wav", qvx::demoaudio::EncodeWav(qvx::demoaudio::Constant(0.3f, 400, 44100, 1)).substr(0, 30));
    // A valid WAV outside the sound folder: if it is refused, the reason is its path and not its
    // content.
    Write("secret.wav", qvx::demoaudio::EncodeWav(qvx::demoaudio::Constant(0.3f, 400, 44100, 1)));
    // A pack whose entry claims more bytes than the pack holds.
    std::string pack = MakeStoredZip({{"huge.wav", std::string(64, 'w')}});
    // Offset 18 in a ZIP local header is the low end of the compressed size, so the entry now
    // claims 65535 bytes instead of 64.
    pack[18] = '\xFF';
    pack[19] = '\xFF';
    Write("sounds.dat", pack);
    ASSERT_EQ(LoadList(R"(<root>
        <Sound name="bad"><Sample filename="garbage.wav"/><Sample filename="cut.wav"/><Sample/>
                          <Sample filename="../../secret.wav"/><Sample filename="/etc/passwd"/>
                          <Sample filename="huge.wav"/><Sample filename="missing.wav"/></Sound>
        <Sound><Sample filename="good.wav"/></Sound>
        <Sound name="good"><Sample filename="good.wav" count="0"/><Sample filename="good.wav"/></Sound>
        <Music name="broken"><Module filename="garbage.wav"/><Module/><Stream/><Radio/></Music>
        <Unknown name="x"/></root>)"),
              S_OK);
    EXPECT_EQ(m_manager->PlaySound("bad", 0, false), 0u);
    // One usable variant is enough for a sound to play. This entry also follows the bad and the
    // nameless ones, so loading must have gone on past them.
    EXPECT_NE(m_manager->PlaySound("good", 0, false), 0u);
    EXPECT_EQ(m_manager->PlayMusic("broken"), 0u);
}

TEST_F(SoundManagerTest, MissingOrRootlessListsFail)
{
    EXPECT_EQ(m_manager->LoadFile("Data/xml/none.xml"), E_FAIL);
    EXPECT_EQ(m_manager->LoadFile(nullptr), E_FAIL);
    // Well-formed, but its top element is not root. The next list has the right root and is never
    // closed.
    EXPECT_EQ(LoadList("<sounds><Sound name=\"a\"/></sounds>"), E_FAIL);
    EXPECT_EQ(LoadList("<root><Sound name=\"a\">"), E_FAIL);
    // An empty root is a valid list that defines nothing.
    EXPECT_EQ(LoadList("<root/>"), S_OK);
}

TEST_F(SoundManagerTest, HostileListsAreRefusedWhole)
{
    // The file exists, so the silence checked at the end comes from the refusal and not from a
    // missing sample.
    WriteSound("good.wav", 0.3f, 44100);
    std::string deep = "<root><Sound name=\"good\"><Sample filename=\"good.wav\"/></Sound>";
    // Each round opens one more level inside the last. A parser that recurses per element could
    // run out of stack at such a depth.
    for (int i = 0; i < 150000; ++i)
        deep += "<x>";
    EXPECT_EQ(LoadList(deep), E_FAIL);
    std::string wide = "<root><Sound name=\"good\"";
    // The names a0 to a299 are all different and the list is closed properly below, so the number
    // of attributes is what gets it refused.
    for (int i = 0; i < 300; ++i)
        wide += " a" + std::to_string(i) + "=\"1\"";
    EXPECT_EQ(LoadList(wide + "><Sample filename=\"good.wav\"/></Sound></root>"), E_FAIL);
    EXPECT_EQ(m_manager->PlaySound("good", 0, false), 0u) << "nothing of a refused list is defined";
}

TEST(SoundManagerWithoutDevice, EveryCallReturnsQuietly)
{
    // An audio driver that does not exist: the manager falls back to the
    // no-sound device and the game goes on silent.
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    CSoundManager manager;
    const HRESULT hr = manager.Init(nullptr);
    // Restored before the checks so that later tests see the old environment. A variable that was
    // unset is removed again, since an empty one is not the same.
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(manager.PlaySound("anything", 0, false), 0u);
    EXPECT_EQ(manager.PlayMusic("Menu"), 0u);
    // These calls must also be harmless on a manager whose Init failed, because the game makes
    // them without checking.
    manager.StopMusic();
    manager.Resume();
    manager.Shutdown();
}

} // namespace
} // namespace qvxtest
