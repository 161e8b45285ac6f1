#pragma once
// A headless game scene with the demo data's materials and object files, a
// seeded generator and fixed 17 ms play steps: physics, every object's Update
// and Render (without a device), then the command queue, as the main loop runs
// them. Helpers build a board with walls, bricks and a bat in play.
#include "GameSceneFixture.h"
#include "platform/physics/NxActor.h"
#include "platform/runtime/Random.h"
#include "render/models/CSkinMesh.h"
#include "render/models/CSkinMeshManager.h"
#include "support/TestPaths.h"
#include "world/levels/MaterialConnection.h"
#include "world/objects/CBall.h"
#include "world/objects/CBat.h"
#include "world/objects/CBrick.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"

#include <string>
#include <unordered_set>
#include <vector>

class PlayTest : public GameSceneTest {
protected:
    static constexpr DWORD kStepMs = 17;

    void SetUp() override
    {
        GameSceneTest::SetUp();
        std::filesystem::current_path(qvxtest::DataDir().parent_path().parent_path() / "data");
        ASSERT_EQ(LoadGameMaterials(), S_OK);
        qvx_srand(1);
    }
    void TearDown() override
    {
        GameSceneTest::TearDown();
        g_skinMeshManager.Clear();
        g_objectHooks = ObjectHooks{};
    }

    // One play step.
    void Step(DWORD ms = kStepMs)
    {
        StepPhysics(static_cast<float>(ms) * 0.001f);
        ForEachObject([&](CGrObject& o) { o.Update(ms, static_cast<float>(ms) * 0.1f); });
        ForEachObject([&](CGrObject& o) { o.Render(ms, static_cast<float>(ms) * 0.01f); });
        g_commandQueue.Process();
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            Step();
    }

    // Walks the objects of the scene as it stood when the walk began; an
    // object removed meanwhile is skipped.
    template <class Visit>
    void ForEachObject(Visit visit)
    {
        std::vector<NxActor*> actors(g_NxScene->getActors(), g_NxScene->getActors() + g_NxScene->getNbActors());
        for (NxActor* a : actors)
            if (g_NxScene->hasActor(a))
                if (CGrObject* o = CGrObject::FromUserData(a->userData))
                    visit(*o);
    }

    // Whether the actor of that serial is still in the scene (an address may
    // be taken again by a new actor once the old one is released).
    static bool Alive(NxU32 serial)
    {
        for (NxU32 i = 0; i < g_NxScene->getNbActors(); ++i)
            if (g_NxScene->getActors()[i]->getSerial() == serial)
                return true;
        return false;
    }

    // Objects made from the XML text of one Object or group element.
    std::vector<CGrObject*> Make(const std::string& xml, const NxVec3& at)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        std::vector<NxActor*> list;
        NxMat33 identity;
        identity.id();
        ReadGroup(document.RootElement(), at, identity, list);
        std::vector<CGrObject*> out;
        for (NxActor* a : list)
            out.push_back(CGrObject::FromUserData(a->userData));
        return out;
    }

    // The board: a floor under everything and walls left, right and far.
    void Board()
    {
        Make(R"(<Object type="board"><material name="BoardMaterial"/><Shapes>
                  <box dimensions="44 1 40" translation="0 -0.5 0"/>
                  <box dimensions="1 4 40" translation="-20.5 2 0"/>
                  <box dimensions="1 4 40" translation="20.5 2 0"/>
                  <box dimensions="44 4 1" translation="0 2 16"/>
                </Shapes></Object>)",
             NxVec3{0, 0, 0});
    }

    // A brick held still, as bricks stand on a level.
    CBrick* Brick(const NxVec3& at, const NxVec3& size = NxVec3{2, 1, 0.2f}, const char* material = "brick_red")
    {
        const std::string xml = std::string("<Object type=\"brick\"><material name=\"") + material +
                                "\"/><Shapes><box dimensions=\"" + std::to_string(size.x) + " " +
                                std::to_string(size.y) + " " + std::to_string(size.z) + "\"/></Shapes></Object>";
        std::vector<CGrObject*> made = Make(xml, at);
        if (made.empty() || !made.front())
            return nullptr;
        made.front()->SetFrozen(true);
        return static_cast<CBrick*>(made.front());
    }

    // The demo bat at rest, then in play with a ball on its magnet.
    CBat* BatInPlay()
    {
        std::vector<NxActor*> list;
        NxMat33 identity;
        identity.id();
        LoadObjectFile("Data/Objects/Bats/bat.xml", NxVec3{0, 0, -20.5f}, identity, list);
        if (!g_bat)
            return nullptr;
        g_bat->SetFrozen(true);
        g_bat->SetState(2);
        g_bat->SetState(3);
        return g_bat;
    }

    CBall* HeldBall()
    {
        CBall* found = nullptr;
        ForEachObject([&](CGrObject& o) {
            if (o.type == static_cast<std::int32_t>(ObjectType::Ball))
                found = static_cast<CBall*>(&o);
        });
        return found;
    }

    // The living ball nearest the bat along z (the next to reach it), or null.
    CBall* NearestBall(CBat& bat)
    {
        CBall* nearest = nullptr;
        float nearestZ = 1e9f;
        ForEachObject([&](CGrObject& o) {
            if (o.type != static_cast<std::int32_t>(ObjectType::Ball) || o.HasFlag(GOF_DYING))
                return;
            const float dz = o.GetPosition().z - bat.GetPosition().z;
            if (dz < nearestZ) {
                nearestZ = dz;
                nearest = static_cast<CBall*>(&o);
            }
        });
        return nearest;
    }

    // A free ball at a point, moving.
    CBall* Ball(const NxVec3& at, const NxVec3& velocity)
    {
        std::vector<NxActor*> list;
        NxMat33 identity;
        identity.id();
        LoadObjectFile("Data/Objects/Balls/ball.xml", at, identity, list);
        if (list.empty())
            return nullptr;
        list.front()->setLinearVelocity(velocity);
        return static_cast<CBall*>(CGrObject::FromUserData(list.front()->userData));
    }
};
