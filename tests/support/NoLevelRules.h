#pragma once
// For tests that run the game's step on a scene that is no level (no brick,
// no ball, no life): the rules of play would end the level or the game at the
// first step. While one of these lives, the rules' calls into the game flow
// (level end, game over) are detached; they are put back at the end.
#include "world/objects/GameEffectHooks.h"
#include "world/objects/GameRules.h"

namespace qvxtest {

class NoLevelRules {
public:
    NoLevelRules()
        : m_endLevel(g_gameEffectHooks.endLevel), m_finishGame(g_gameRulesHooks.finishGame)
    {
        g_gameEffectHooks.endLevel = nullptr;
        g_gameRulesHooks.finishGame = nullptr;
    }
    ~NoLevelRules()
    {
        g_gameEffectHooks.endLevel = m_endLevel;
        g_gameRulesHooks.finishGame = m_finishGame;
    }
    NoLevelRules(const NoLevelRules&) = delete;
    NoLevelRules& operator=(const NoLevelRules&) = delete;

private:
    decltype(g_gameEffectHooks.endLevel) m_endLevel;
    decltype(g_gameRulesHooks.finishGame) m_finishGame;
};

} // namespace qvxtest
