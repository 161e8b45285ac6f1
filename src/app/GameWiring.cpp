#include "app/GameWiring.h"

#include "foundation/AppFlags.h"
#include "app/Globals.h"
#include "app/MainLoop.h"
#include "app/MouseRay.h"
#include "flow/Hud.h"
#include "flow/LevelFlow.h"
#include "foundation/CXmlCache.h"
#include "render/CCamera.h"
#include "render/particles/kxParticleManagerDX.h"
#include "tracks/kxTrackManager.h"
#include "scores/CScoreLibrary.h"
#include "sound/CSoundManager.h"
#include "tracks/kxTrackManager.h"
#include "world/levels/CMaterialManager.h"
#include "world/levels/MaterialConnection.h"
#include "world/objects/GameEffectHooks.h"
#include "world/objects/GameRules.h"
#include "world/objects/LevelFile.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/PhysicsConnection.h"
#include "world/objects/RenderConnection.h"
#include "world/physics/PhysicsHooks.h"

void ConnectGameWorld()
{
    g_materialManager.SetXmlCache(&g_xmlCache);
    // Materials before the first scene and the model preload: both create
    // materials through these hooks.
    ConnectMaterials();
    // The objects' physics hooks, with the command queue's release listener
    // on the SDK that now exists.
    ConnectGameObjectsToPhysics();
    ConnectGameObjectsToRender();
    ConnectGameEffects();

    ObjectHooks& o = g_objectHooks;
    o.isMainPass = [] { return HasAppFlag(AppFlag::MainPass); };
    o.playSound = [](const char* name, int pan, bool loop) -> DWORD { return g_soundManager.PlaySound(name, pan, loop); };
    o.startAttachedParticles = [](const char* name, kxParticlePositionCallback callback, void* owner) {
        return g_particleManager.StartAttached(name, callback, owner);
    };
    o.detachParticles = [](void* owner) { g_particleManager.DetachOwner(owner); };
    o.stopTracks = [] {
        g_trackManager.SetSimulating(false);
        g_trackManager.SetRunning(false);
    };
    o.trackManager = [] { return &g_trackManager; };
    // What the prize drops ask: the frame clock, a standing wall, the lives.
    o.frameTime = [] { return g_frameTime; };
    o.wallActive = [] { return HasAppFlag(AppFlag::WallActive); };
    o.lives = [] { return CScoreLibrary::GetLives(); };
    o.setWallActive = [](bool on) { SetAppFlag(AppFlag::WallActive, on); };
    o.paused = [] { return HasAppFlag(AppFlag::Paused); };
    o.stillBackground = [] { return HasAppFlag(AppFlag::StillBackground); };
    o.inMenu = [] { return g_gameMode == GameMode::Menu; };

    // What a level load clears, resets and flags around the file.
    LevelFileHooks& l = g_levelFileHooks;
    l.tracks = &g_trackManager;
    l.clearParticles = [] { g_particleManager.Clear(); };
    l.setLoading = [](bool loading) {
        if (loading)
            SetAppFlag(AppFlag::LevelTransition, false);
        SetAppFlag(AppFlag::Loading, loading);
    };
    l.resetCamera = [] { g_camera.Reset(); };
    l.setMedalDisplay = &SetMedalDisplay;
    l.medalTimer = &OnMedalTimer;

    // The rules end a game through the flow, and show the lives on the HUD.
    g_gameRulesHooks.finishGame = &FinishGame;
    g_gameEffectHooks.updateLivesDisplay = &UpdateLivesDisplay;

    PhysicsWorldHooks& w = g_physicsWorldHooks;
    w.detachParticles = [](NxActor* actor) { g_particleManager.DetachOwner(actor); };
    w.drawObjects = [] { return HasAppFlag(AppFlag::DrawObjects); };
    w.mouseRay = &CurrentMouseRay;
}
