// Loading a group file of 300 objects into the game's scene, beside two
// references taken in the same run: parsing the same text alone, and making
// the same 300 actors and objects straight from descriptors. Load over
// direct creation is what the reader itself costs.
#include "foundation/CXmlCache.h"
#include "foundation/XmlGuard.h"
#include "platform/physics/NxScene.h"
#include "world/levels/CMaterialManager.h"
#include "world/objects/CGrObject.h"
#include "world/objects/ObjectFactory.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/PhysicsConnection.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/JointFactory.h"
#include "world/physics/PhysicsScene.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kObjects = 300;

// 300 bricks in rows of 20, each with a material, a box and a trigger-free
// sphere, named so that a joint joins every tenth to its neighbour.
std::string GroupText()
{
    // Builds the whole group as text, one line per object. Brick 47 is in column 7 of row 2, so it
    // stands at x = 7 * 3 - 30 = -9 and z = 2 * 2 = 4, with its sphere 0.9 above the centre of its
    // box.
    std::string text = "<Group>\n";
    char line[512];
    for (int i = 0; i < kObjects; ++i) {
        std::snprintf(line, sizeof line,
                      "  <Object type=\"brick\" name=\"b%d\"><material name=\"stone\"/>"
                      "<Shapes><box dimensions=\"3 1.2 1.5\" translation=\"%d 0.6 %d\"/>"
                      "<sphere radius=\"0.3\" translation=\"%d 1.5 %d\"/></Shapes><Extra/></Object>\n",
                      i, (i % 20) * 3 - 30, (i / 20) * 2, (i % 20) * 3 - 30, (i / 20) * 2);
        text += line;
        // Joins bricks 8 and 9, 18 and 19, up to 298 and 299, which makes 30 joints. Each joint is
        // written after both objects it names, so they are already read when the reader meets it
        // in file order.
        if (i % 10 == 9) {
            std::snprintf(line, sizeof line,
                          "  <Joint object1=\"b%d\" object2=\"b%d\" type=\"NX_JOINT_FIXED\" anchor=\"0 1 0\"/>\n",
                          i - 1, i);
            text += line;
        }
    }
    return text + "</Group>\n";
}

struct Scene {
    // The scene must exist and the stone material must be read before a benchmark loads or creates
    // objects, since both ways of making them look the material up by name.
    Scene()
    {
        folder = std::filesystem::temp_directory_path() / "qvx-bench-objects";
        std::filesystem::create_directories(folder);
        path = (folder / "group300.xml").string();
        std::ofstream(path) << GroupText();
        CreatePhysicsSDK();
        ConnectGameObjectsToPhysics();
        InitPhysicsScene();
        TiXmlDocument materials;
        materials.Parse(R"(<Materials><Material name="stone" density="3"/></Materials>)");
        g_materialManager.ReadMaterials(materials.RootElement());
    }
    // The objects go first, while the physics scene still exists, and the materials only after
    // them, because objects hold pointers to materials. Clearing the XML cache makes the next
    // benchmark start without this run's parsed file.
    ~Scene()
    {
        ClearSceneAndCommands();
        DestroyPhysics();
        g_materialManager.Clear();
        g_xmlCache.Clear();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::string path;
};

// Empties the scene between passes with the clock stopped, so each pass adds its 300 objects to an
// empty scene and the cost of destroying them is not counted.
void ClearUntimed(benchmark::State& state)
{
    state.PauseTiming();
    ClearScene();
    state.ResumeTiming();
}

void BM_LoadGroupFile300(benchmark::State& state)
{
    Scene scene;
    // With argument 1 the cache is emptied before every load, so the file is parsed each time.
    // With 0 it is left alone, and loads after the first can use what the cache kept.
    const bool cold = state.range(0) != 0;
    std::vector<NxActor*> list;
    for (auto _ : state) {
        if (cold)
            g_xmlCache.Clear();
        // Drops the pointers to the last pass's actors, which ClearScene has dealt with, and lets
        // the size check below count this pass alone.
        list.clear();
        LoadObjectFile(scene.path.c_str(), NxVec3{0, 0, 0}, NxMat33(), list);
        if (list.size() != kObjects)
            state.SkipWithError("the group did not load whole");
        ClearUntimed(state);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_LoadGroupFile300)->Arg(0)->Arg(1)->ArgNames({"parse"})->Unit(benchmark::kMillisecond);

// Reference: the text parsed by the guard and TinyXML, nothing made.
void BM_ParseGroupFile300(benchmark::State& state)
{
    // The text is built once outside the loop, so neither making it nor reading a file enters the
    // parsing time.
    const std::string text = GroupText();
    for (auto _ : state) {
        TiXmlDocument document;
        benchmark::DoNotOptimize(qvx::ParseXml(document, text));
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ParseGroupFile300)->Unit(benchmark::kMillisecond);

// Reference: the same actors, objects, materials and joints made straight from descriptors.
void BM_CreateObjects300Directly(benchmark::State& state)
{
    Scene scene;
    // Looked up once, before timing, and shared by all 300 objects, so the lookup by name stays
    // out of the direct cost.
    CMaterial* stone = g_materialManager.Find("stone");
    for (auto _ : state) {
        NxActor* previous = nullptr;
        for (int i = 0; i < kObjects; ++i) {
            NxBoxShapeDesc box;
            // The descriptor takes half extents while the file gives full sizes: 3 x 1.2 x 1.5
            // there is 1.5, 0.6, 0.75 here. Positions follow the same formulas as in GroupText.
            box.dimensions = NxVec3{1.5f, 0.6f, 0.75f};
            box.localPose.t = NxVec3{float((i % 20) * 3 - 30), 0.6f, float((i / 20) * 2)};
            NxSphereShapeDesc sphere;
            sphere.radius = 0.3f;
            sphere.localPose.t = NxVec3{float((i % 20) * 3 - 30), 1.5f, float((i / 20) * 2)};
            NxBodyDesc body;
            NxActorDesc desc;
            // The descriptor only points at the two shapes and the body, so these locals must live
            // until createActor returns.
            desc.shapes = {&box, &sphere};
            desc.body = &body;
            desc.density = 2;
            NxActor* actor = g_NxScene->createActor(desc);
            CGrObject* object = CreateObject("brick", actor);
            object->SetMaterial(stone);
            // The first joint is made at i = 9, when previous holds actor 8, so the null it starts
            // with never gets here. The pairs are those of the group file.
            if (i % 10 == 9)
                CreateJointByName("NX_JOINT_FIXED", previous, actor, NxVec3{0, 1, 0}, NxVec3{0, 1, 0}, 0, 0, 0, 0, 0,
                                  nullptr);
            previous = actor;
        }
        ClearUntimed(state);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_CreateObjects300Directly)->Unit(benchmark::kMillisecond);

} // namespace
