#pragma once
// The level the play-step benchmarks share: the game's scene with the board
// and its walls, and objects made from object-file text.
#include <tinyxml.h>

#include <string>
#include <vector>

#include "world/objects/CCommandQueue.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/PhysicsConnection.h"
#include "world/objects/CGrObject.h"
#include "world/physics/PhysicsScene.h"
#include "world/physics/kxDebrisManager.h"

namespace benchlevel {

inline std::vector<NxActor*> Make(const std::string& xml, const NxVec3& at)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    std::vector<NxActor*> list;
    NxMat33 identity;
    identity.id();
    ReadGroup(document.RootElement(), at, identity, list);
    return list;
}

// A new scene holding the board: the floor and three walls.
inline void SceneWithBoard()
{
    CreatePhysicsSDK();
    ConnectGameObjectsToPhysics();
    InitPhysicsScene();
    g_commandQueue.Reset();
    Make(R"(<Object type="board"><Shapes>
              <box dimensions="44 1 40" translation="0 -0.5 0"/>
              <box dimensions="1 4 40" translation="-20.5 2 0"/>
              <box dimensions="1 4 40" translation="20.5 2 0"/>
              <box dimensions="44 4 1" translation="0 2 16"/></Shapes></Object>)",
         NxVec3{0, 0, 0});
}

// Where brick i of the 300 stands: 20 across, 15 deep.
inline NxVec3 BrickPlace(int i) { return NxVec3(-14.25f + 1.5f * float(i % 20), 0.5f, -1.0f + 1.0f * float(i / 20)); }

// One play step as the main loop runs it, without the drawing: physics, every
// object's update, the debris, the command queue.
inline void PlayStep()
{
    StepPhysics(0.017f);
    std::vector<NxActor*> actors(g_NxScene->getActors(), g_NxScene->getActors() + g_NxScene->getNbActors());
    for (NxActor* a : actors)
        if (g_NxScene->hasActor(a))
            if (CGrObject* o = CGrObject::FromUserData(a->userData))
                o->Update(17, 1.7f);
    g_debrisManager.Update(17);
    g_commandQueue.Process();
}

constexpr const char* kBrick = R"(<Object type="brick"><Shapes><box dimensions="1.4 1 0.9"/></Shapes></Object>)";

} // namespace benchlevel
