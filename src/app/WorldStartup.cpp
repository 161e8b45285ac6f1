/*
 * Starts the game world in one shared sequence, with a headless variant that creates the physics
 * SDK first and loads materials and levels afterwards.
 */
#include "app/WorldStartup.h"

#include "app/GameWiring.h"
#include "app/Globals.h"
#include "app/TrackConnection.h"
#include "tracks/kxTrackManager.h"
#include "world/levels/CMaterialManager.h"
#include "world/levels/LevelList.h"
#include "world/objects/PhysicsConnection.h"
#include "world/physics/PhysicsScene.h"

void StartGameWorld()
{
    ConnectGameWorld();
    InitPhysicsScene();
}

bool StartHeadlessWorld()
{
    if (FAILED(CreatePhysicsSDK()))
        return false;
    StartGameWorld();
    // What the game's graphics set-up does last, without the graphics.
    ConnectTracks();
    g_materialManager.LoadFile("Data/Materials/materials.xml");
    LoadLevelList("Data/Levels/levels.xml");
    return true;
}

void StopHeadlessWorld()
{
    // Scene and tracks are emptied while their actors still exist; the physics that owns those
    // actors goes last.
    ClearSceneAndCommands();
    g_trackManager.Clear();
    DestroyPhysics();
}
