/*
 * Declares the functions that carry out deferred commands and the lookup that picks one by type.
 * All share one signature, so they fit a single table of function pointers indexed by the type's
 * number. A handler answers false to be run again with the same record and true when it is done;
 * between runs its state lives in the record, which it may change. A new command therefore needs
 * an enum value, a declaration here, a definition and a table entry at the matching index.
 */
#pragma once
// One handler per command type: each runs a record and answers whether it has
// finished. The queue calls them through CCommandQueue::Execute.
#include "world/objects/CGameCommand.h"

bool ExecuteAddForce(CGameCommand& record);
bool ExecuteUnposted2(CGameCommand& record);
bool ExecuteUnposted3(CGameCommand& record);
bool ExecuteRemoveActor(CGameCommand& record);
bool ExecuteSetLinearVelocity(CGameCommand& record);
bool ExecuteSetAngularVelocity(CGameCommand& record);
bool ExecuteUnposted7(CGameCommand& record);
bool ExecuteReleaseJoint(CGameCommand& record);
bool ExecuteUnposted9(CGameCommand& record);
bool ExecuteUnposted10(CGameCommand& record);
bool ExecuteUnposted11(CGameCommand& record);
bool ExecuteUnposted12(CGameCommand& record);
bool ExecuteJitter(CGameCommand& record);
bool ExecuteUnposted14(CGameCommand& record);
bool ExecuteSetPose(CGameCommand& record);
bool ExecuteUnposted16(CGameCommand& record);
bool ExecuteKeepSpeedZ(CGameCommand& record);
bool ExecuteShatter(CGameCommand& record);
bool ExecuteSetPosition(CGameCommand& record);
bool ExecuteSpawnObjectFile(CGameCommand& record);
bool ExecuteTeleport(CGameCommand& record);
bool ExecuteExplosion(CGameCommand& record);
bool ExecuteMultiball(CGameCommand& record);
bool ExecuteVideoMode(CGameCommand& record);
bool ExecuteQuake(CGameCommand& record);
bool ExecuteBlast(CGameCommand& record);
bool ExecuteWind(CGameCommand& record);
bool ExecuteMeteors(CGameCommand& record);
bool ExecuteThunderbolts(CGameCommand& record);
bool ExecuteSpawnObjectFileAtPose(CGameCommand& record);
bool ExecuteBallMode(CGameCommand& record);
bool ExecuteUntrack(CGameCommand& record);
bool ExecuteKeepSpeedX(CGameCommand& record);
bool ExecuteKometa(CGameCommand& record);
// The three fog stages pass one record along: the first two always answer false and end by
// changing its type, and only ExecuteFogOut answers true, after switching the fog off.
bool ExecuteFogIn(CGameCommand& record);
bool ExecuteFogHold(CGameCommand& record);
bool ExecuteFogOut(CGameCommand& record);
bool ExecuteLazernik(CGameCommand& record);
bool ExecuteDinamitnik(CGameCommand& record);
bool ExecuteKosmolet(CGameCommand& record);
bool ExecuteUnposted41(CGameCommand& record);
bool ExecuteUfo(CGameCommand& record);
bool ExecuteUla(CGameCommand& record);
bool ExecuteGranata(CGameCommand& record);
bool ExecuteFreezeActor(CGameCommand& record);
bool ExecuteChips(CGameCommand& record);

using GameCommandHandler = bool (*)(CGameCommand&);
// The handler of a type, null for 0 and numbers outside 1-46.
GameCommandHandler FindGameCommandHandler(GameCommandType type);
