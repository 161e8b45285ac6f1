/*
 * Lets tests drive level objects without real sound, particles, camera or bar, and then read back
 * what the objects asked for. SetUp points the global hooks at lambdas that write into one shared
 * DeviceRecord, reached through Recorded(). Made and Toucher put objects on box actors, which a
 * test then steps or calls by hand. Count and First look at commands still waiting in
 * g_commandQueue, so a test has to ask before the queue is processed. TearDown clears the scene
 * and commands before it takes the hooks away.
 */
#pragma once
// A game scene with recording hooks (sounds, effects, bar items, the wall
// flag) and objects made by keyword on one box actor each, for the tests of
// the level devices, the hazards and the cloth.
#include "PlayFixture.h"
#include "platform/runtime/Random.h"
#include "support/physics/ShapeActor.h"
#include "world/levels/CMaterial.h"
#include "world/objects/BarHooks.h"
#include "world/objects/CBall.h"
#include "world/objects/CBat.h"
#include "world/objects/ObjectFactory.h"
#include "world/objects/ObjectHooks.h"

#include <algorithm>
#include <string>
#include <vector>

// The lists keep call order and repeats, so a test can check both how often and in what order
// something was asked for.
struct DeviceRecord {
    std::vector<std::string> sounds;
    std::vector<std::string> effects;
    std::vector<std::string> barItems;
    int barRemovals = 0;
    bool wallActive = false;
    // An input rather than a record: a test sets it and the paused hook returns it to the objects.
    bool paused = false;
    int shakes = 0;
    // Filled together with queuedFrames, one entry each per call, so the same index in both lists
    // belongs to the same request.
    std::vector<float> queuedAlphas;
    std::vector<std::string> queuedFrames;
};

// The hook lambdas capture nothing, so they need a record they can reach without the fixture.
// Being inline, the function shares one record among all sources that include this header.
inline DeviceRecord& Recorded()
{
    static DeviceRecord record;
    return record;
}

class DeviceSceneTest : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        qvx_srand(21);
        // The record outlives each test, so it has to be emptied here.
        Recorded() = DeviceRecord{};
        g_objectHooks = ObjectHooks{};
        g_objectHooks.playSound = [](const char* name, int, bool) -> DWORD {
            // A null name is stored as an empty string, since a std::string can't be built from
            // null.
            Recorded().sounds.emplace_back(name ? name : "");
            return 1;
        };
        g_objectHooks.startParticles = [](const char* name, const float*) -> kxParticleInstanceDX* {
            Recorded().effects.emplace_back(name);
            // The start is recorded but no instance exists, so the objects run here as if no
            // particle effect came up.
            return nullptr;
        };
        g_objectHooks.startAttachedParticles = [](const char* name, void (*)(float*, float*, void*),
                                                  void*) -> kxParticleInstanceDX* {
            Recorded().effects.emplace_back(name);
            return nullptr;
        };
        g_objectHooks.setWallActive = [](bool on) { Recorded().wallActive = on; };
        g_objectHooks.paused = [] { return Recorded().paused; };
        g_objectHooks.shakeCamera = [] { ++Recorded().shakes; };
        g_objectHooks.queueFrameRender = [](const float*, CSkinMesh*, const char* frame, float alpha) {
            Recorded().queuedFrames.emplace_back(frame);
            Recorded().queuedAlphas.push_back(alpha);
        };
        g_barHooks.add = [](const char*, const char* text, std::uint32_t, const char*) -> BarItemId {
            Recorded().barItems.emplace_back(text);
            // The id is the list's new length: 1 for the first item, 2 for the second. Removal
            // leaves the list alone, so ids aren't reused.
            return static_cast<BarItemId>(Recorded().barItems.size());
        };
        g_barHooks.remove = [](BarItemId) { ++Recorded().barRemovals; };
        material.name = "device";
        material.hitSound = "hit";
        material.deadSound = "dead";
        material.exploseType = 0;
    }
    void TearDown() override
    {
        // Done while the recording hooks and the material are still in place for whatever the
        // objects use on their way out.
        ClearSceneAndCommands();
        g_objectHooks = ObjectHooks{};
        g_barHooks = BarHooks{};
        PlayTest::TearDown();
    }

    static NxActor* BoxActor(const NxVec3& at, NxU16 group = 2, bool dynamic = true)
    {
        NxBoxShapeDesc shape;
        shape.dimensions = NxVec3{1, 0.5f, 0.5f};
        shape.group = group;
        return qvxphysics::CreateShapeActor(*g_NxScene, shape, at, dynamic, nullptr, group);
    }
    template <class T = CGrObject>
    T* Made(const char* keyword, const NxVec3& at = {0, 1, 0}, bool withMaterial = true)
    {
        // The cast at the end is unchecked, so T must fit what the keyword creates. On failure the
        // test is marked failed and null comes back.
        CGrObject* object = CreateObject(keyword, BoxActor(at));
        EXPECT_NE(object, nullptr);
        if (object && withMaterial)
            object->SetMaterial(&material);
        return static_cast<T*>(object);
    }
    // A toucher of a kind, off to the side: a ball, or a bullet of a type.
    CGrObject* Toucher(ObjectType kind, std::int32_t bulletType = 1, const NxVec3& at = {10, 1, 0})
    {
        CGrObject* object = nullptr;
        if (kind == ObjectType::Ball) {
            object = new CBall;
        } else if (kind == ObjectType::Bullet) {
            auto* bullet = new CBullet;
            bullet->bulletType = bulletType;
            object = bullet;
        } else {
            // Other kinds get a plain object that carries just the type code, and bulletType is
            // ignored for them.
            object = new CGrObject(kind);
        }
        object->AttachActor(BoxActor(at, 0));
        return object;
    }
    // The objects of a type in the scene, each once (a cloth has many actors).
    template <class T = CGrObject>
    std::vector<T*> All(ObjectType kind)
    {
        std::vector<T*> out;
        ForEachObject([&](CGrObject& o) {
            if (o.type == static_cast<std::int32_t>(kind) &&
                std::find(out.begin(), out.end(), static_cast<T*>(&o)) == out.end())
                out.push_back(static_cast<T*>(&o));
        });
        return out;
    }
    static int Count(GameCommandType type, NxActor* target = nullptr)
    {
        // Without a target, commands of the type count whatever actor they aim at.
        int n = 0;
        for (const CGameCommand* c : g_commandQueue.Pending())
            n += c->type == type && (!target || c->target == target);
        return n;
    }
    static const CGameCommand* First(GameCommandType type)
    {
        // Gives the earliest match in queue order, or null; the command still belongs to the
        // queue.
        for (const CGameCommand* c : g_commandQueue.Pending())
            if (c->type == type)
                return c;
        return nullptr;
    }
    static int Played(const char* sound)
    {
        int n = 0;
        for (const std::string& s : Recorded().sounds)
            n += s == sound;
        return n;
    }

    CMaterial material;
};
