// The lives and score counters: plain values out, masked words in memory.
#include <gtest/gtest.h>

#include "platform/runtime/Random.h"
#include "scores/CScoreLibrary.h"
#include "scores/MaskedCounter.h"

namespace {

// Checks that a MaskedCounter hands back the plain value while the word it stores differs from it,
// and that the library's lives and score counters change independently. The first test seeds the
// generator before its first Set, so its inequality checks come out the same on each run.
TEST(MaskedCounter, NeverStoresThePlainValueAndRedrawsItsMaskOnEveryChange)
{
    qvx_srand(7);
    MaskedCounter lives;
    lives.Set(1);
    EXPECT_EQ(lives.Get(), 1);
    EXPECT_NE(lives.StoredWord(), 1u);
    const std::uint32_t word = lives.StoredWord();
    const std::uint32_t mask = lives.Mask();
    lives.Add(-1);
    EXPECT_EQ(lives.Get(), 0);
    EXPECT_NE(lives.Mask(), mask);
    EXPECT_NE(lives.StoredWord(), word);
    EXPECT_NE(lives.StoredWord(), 0u);
}

TEST(MaskedCounter, AddsNegativeValuesAndWrapsAsThirtyTwoBits)
{
    MaskedCounter score;
    score.Set(0);
    score.Add(-5);
    EXPECT_EQ(score.Get(), -5);
    score.Set(INT32_MAX);
    // INT32_MAX + 1 must give INT32_MIN; signed overflow is undefined in C++, so the addition
    // cannot be a plain signed one.
    score.Add(1);
    EXPECT_EQ(score.Get(), INT32_MIN);
}

TEST(ScoreCounters, TheLibraryKeepsLivesAndScoreApart)
{
    CScoreLibrary::SetLivesAndScore(3, 100);
    CScoreLibrary::AddLives(-1);
    CScoreLibrary::AddScore(250);
    CScoreLibrary::AddScore(-50);
    EXPECT_EQ(CScoreLibrary::GetLives(), 2);
    EXPECT_EQ(CScoreLibrary::GetScore(), 300);
    CScoreLibrary::SetLivesAndScore(1, 0);
    CScoreLibrary::AddLives(-1);
    EXPECT_EQ(CScoreLibrary::GetLives(), 0);
}

} // namespace
