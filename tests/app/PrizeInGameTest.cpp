// A prize caught in the started game: its caption goes to the game's caption
// manager in the language's text, centred low on the back buffer, and the
// life it brings reaches the score library.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/AppFlags.h"
#include "app/Globals.h"
#include "app/MainLoop.h"
#include "app/GraphicsDevice.h"
#include "platform/physics/NxActor.h"
#include "platform/runtime/Clock.h"
#include "scores/CScoreLibrary.h"
#include "support/StartedGame.h"
#include "ui/fonts/kxTextEffect.h"
#include "ui/fonts/kxTextEffectManager.h"
#include "world/objects/CBat.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/CPrize.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/PhysicsConnection.h"
#include "world/objects/SceneGlobals.h"
#include "support/NoLevelRules.h"

namespace {

class PrizeInGame : public qvxtest::StartedGame {};

CGrObject* Load(const char* file, const NxVec3& at)
{
    std::vector<NxActor*> made;
    NxMat33 identity;
    identity.id();
    LoadObjectFile(file, at, identity, made);
    return made.empty() ? nullptr : CGrObject::FromUserData(made.front()->userData);
}

TEST_F(PrizeInGame, ACaughtPrizeShowsItsNameAndBringsItsLife)
{
    ASSERT_NE(Load("Data/Objects/Bats/bat.xml", {0, 0, -9}), nullptr);
    ASSERT_NE(g_bat, nullptr);
    auto* prize = static_cast<CPrize*>(Load("Data/Objects/Prizes/life.xml", {0, 2, -5}));
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->description, u"Extra life");
    const std::int32_t lives = CScoreLibrary::GetLives();
    const std::size_t captions = g_textEffectManager.GetCount();

    prize->Collect(*g_bat);
    EXPECT_EQ(CScoreLibrary::GetLives(), lives + 1);
    ASSERT_EQ(g_textEffectManager.GetCount(), captions + 1);
    const kxTextEffect* caption = g_textEffectManager.Find(kxTextEffectHandle{g_prizeCaption});
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, u"Extra life");

    // The next prize's caption makes this one give way; the handle of one
    // that has ended names nothing.
    auto* second = static_cast<CPrize*>(Load("Data/Objects/Prizes/almaz.xml", {2, 2, -5}));
    ASSERT_NE(second, nullptr);
    const CaptionId first = g_prizeCaption;
    second->Collect(*g_bat);
    EXPECT_NE(g_prizeCaption, first);
    g_textEffectManager.Update(10000);
    EXPECT_EQ(g_textEffectManager.Find(kxTextEffectHandle{first}), nullptr);
    ClearSceneAndCommands();
}

TEST_F(PrizeInGame, AFallingPrizeIsCaughtInTheGamesOwnStep)
{
    ASSERT_NE(Load("Data/Objects/Level/board.xml", {0, 0, 0}), nullptr);
    ASSERT_NE(Load("Data/Objects/Bats/bat.xml", {0, 0, -9}), nullptr);
    ASSERT_NE(g_bat, nullptr);
    g_bat->SetFrozen(true);
    g_bat->SetState(2);
    g_bat->SetState(3);
    g_bat->MoveTo(0, 0.5f, -9);
    ASSERT_NE(Load("Data/Objects/Prizes/life.xml", {0, 2, -2}), nullptr);
    const std::int32_t lives = CScoreLibrary::GetLives();
    // A board, a bat and a prize are no level: the rules must not end it.
    const qvxtest::NoLevelRules rules;
    g_gameMode = GameMode::Playing;
    SetAppFlag(AppFlag::Paused | AppFlag::LevelTransition | AppFlag::Loading, false);

    qvx::ManualClock clock;
    ResetFrameClock();
    for (int i = 0; i < 300 && g_prizeCount > 0; ++i) {
        clock.Advance(kStepUnit);
        RunLoopPass();
    }
    EXPECT_EQ(g_prizeCount, 0);
    EXPECT_EQ(CScoreLibrary::GetLives(), lives + 1);
    EXPECT_NE(g_textEffectManager.Find(kxTextEffectHandle{g_prizeCaption}), nullptr);
    g_gameMode = GameMode::Menu;
    ClearSceneAndCommands();
}

} // namespace
