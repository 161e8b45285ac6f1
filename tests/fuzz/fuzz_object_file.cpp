// The object-file reader on arbitrary XML, in the game's own scene: objects,
// shapes, joints, effectors, included files and the editing steps, read once
// and then again on the selection the first read made, then stepped. No
// crash, no hang, no sanitizer report, whatever the file says. File elements
// read what the working folder holds (never outside it).
#include "foundation/XmlGuard.h"
#include "platform/physics/NxScene.h"
#include "world/levels/CMaterialManager.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/PhysicsConnection.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsScene.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (CreatePhysicsSDK() != S_OK)
        std::abort();
    ConnectGameObjectsToPhysics();
    InitPhysicsScene();
    TiXmlDocument materials;
    materials.Parse(R"(<Materials><Material name="heavy" density="40"/><Material name="light" density="0"/>
                       <Material name="BallMaterial" density="2"/><Material name="BoardMaterial"/></Materials>)");
    g_materialManager.ReadMaterials(materials.RootElement());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TiXmlDocument document;
    if (!qvx::ParseXml(document, std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return 0;
    std::vector<NxActor*> list;
    ReadGroup(root, NxVec3{1, 2, 3}, NxMat33(), list);
    g_selectedActors = list;
    NxMat33 turned;
    turned.rotY(0.7f);
    std::vector<NxActor*> again;
    ReadGroup(root, NxVec3{-4, 0, 2}, turned, again);
    for (int i = 0; i < 3; ++i)
        StepPhysics(0.017f);
    ClearSceneAndCommands();
    return 0;
}
