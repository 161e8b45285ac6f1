// The effects of the command types whose behaviour belongs to the game
// commands: each finishes at once without effect until its effect is written.
#include "world/objects/GameCommandHandlers.h"

bool ExecuteUnposted2(CGameCommand&) { return true; }
bool ExecuteUnposted3(CGameCommand&) { return true; }
bool ExecuteSetAngularVelocity(CGameCommand&) { return true; }
bool ExecuteUnposted7(CGameCommand&) { return true; }
bool ExecuteUnposted9(CGameCommand&) { return true; }
bool ExecuteUnposted10(CGameCommand&) { return true; }
bool ExecuteUnposted11(CGameCommand&) { return true; }
bool ExecuteUnposted12(CGameCommand&) { return true; }
bool ExecuteUnposted14(CGameCommand&) { return true; }
bool ExecuteUnposted16(CGameCommand&) { return true; }
bool ExecuteSetPosition(CGameCommand&) { return true; }
bool ExecuteTeleport(CGameCommand&) { return true; }
bool ExecuteExplosion(CGameCommand&) { return true; }
bool ExecuteMultiball(CGameCommand&) { return true; }
bool ExecuteVideoMode(CGameCommand&) { return true; }
bool ExecuteQuake(CGameCommand&) { return true; }
bool ExecuteWind(CGameCommand&) { return true; }
bool ExecuteMeteors(CGameCommand&) { return true; }
bool ExecuteThunderbolts(CGameCommand&) { return true; }
bool ExecuteBallMode(CGameCommand&) { return true; }
bool ExecuteKometa(CGameCommand&) { return true; }
bool ExecuteFogIn(CGameCommand&) { return true; }
bool ExecuteFogHold(CGameCommand&) { return true; }
bool ExecuteFogOut(CGameCommand&) { return true; }
bool ExecuteLazernik(CGameCommand&) { return true; }
bool ExecuteDinamitnik(CGameCommand&) { return true; }
bool ExecuteKosmolet(CGameCommand&) { return true; }
bool ExecuteUnposted41(CGameCommand&) { return true; }
bool ExecuteUfo(CGameCommand&) { return true; }
bool ExecuteUla(CGameCommand&) { return true; }
bool ExecuteGranata(CGameCommand&) { return true; }
bool ExecuteFreezeActor(CGameCommand&) { return true; }
