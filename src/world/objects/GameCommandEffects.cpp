// Type numbers that no code posts: a record of one of them finishes at once
// without effect.
#include "world/objects/GameCommandHandlers.h"

bool ExecuteUnposted2(CGameCommand&) { return true; }
bool ExecuteUnposted3(CGameCommand&) { return true; }
bool ExecuteUnposted7(CGameCommand&) { return true; }
bool ExecuteUnposted9(CGameCommand&) { return true; }
bool ExecuteUnposted10(CGameCommand&) { return true; }
bool ExecuteUnposted11(CGameCommand&) { return true; }
bool ExecuteUnposted12(CGameCommand&) { return true; }
bool ExecuteUnposted14(CGameCommand&) { return true; }
bool ExecuteUnposted16(CGameCommand&) { return true; }
bool ExecuteUnposted41(CGameCommand&) { return true; }
