// The demo levels, built with the game's own code: every recipe is placed
// with the object reader, saved as a level file, read back into a fresh scene
// and saved again, and the two saves must be the same bytes. Then the level
// list names the levels in recipe order.
//
//   qvx_levelbuilder <data root> <recipe>...
//
// The data root is the game's working directory; each recipe "<name>.txt"
// becomes "Data/Levels/<name>.lvl" under it. Exits non-zero, saying why, when
// a recipe does not build or a level is not fit to play.
#include "LevelRecipe.h"

#include "app/Globals.h"
#include "app/WorldStartup.h"
#include "platform/physics/NxPhysics.h"
#include "platform/runtime/BinaryIO.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Random.h"
#include "tracks/kxTrack.h"
#include "tracks/kxTrackManager.h"
#include "world/objects/CBrick.h"
#include "world/objects/CGrObject.h"
#include "world/objects/LevelFile.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/JointFactory.h"
#include "world/physics/PhysicsScene.h"
#include "world/physics/TrackRiders.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The track the rules bring every new bat in on.
const char kBatTrack[] = "Track/Track";
// The plain bricks a level needs for its hidden diamonds.
constexpr int kFewestPlainBricks = 10;
constexpr float kDegrees = 3.14159265f / 180.0f;

struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

float Real(const RecipeStep& step, std::size_t i)
{
    try {
        return std::stof(step.words.at(i));
    } catch (const std::exception&) {
        throw BuildError("line " + std::to_string(step.line) + ": \"" + step.words.at(i) + "\" is not a number");
    }
}

NxVec3 Vec(const RecipeStep& step, std::size_t i) { return NxVec3{Real(step, i), Real(step, i + 1), Real(step, i + 2)}; }

class LevelBuild {
public:
    void Run(const LevelRecipe& recipe)
    {
        CreateScene(NxVec3{recipe.gravity[0], recipe.gravity[1], recipe.gravity[2]});
        g_trackManager.Clear();
        g_nextObjectId = 0;
        for (const RecipeStep& step : recipe.steps) {
            if (step.verb == "object")
                Object(step);
            else if (step.verb == "grid")
                Grid(step);
            else if (step.verb == "joint")
                Joint(step);
            else if (step.verb == "track")
                Track(step);
            else if (step.verb == "ride")
                Ride(step);
        }
        // A loaded level's tracks are all simulating and its actors woken: the
        // saved one says so too, so a load and a save give the same bytes.
        g_trackManager.SetSimulating(true);
        WakeAllActors();
    }

private:
    NxActor* Place(const RecipeStep& step, const std::string& file, const NxVec3& at, float yaw)
    {
        NxMat33 turn;
        turn.rotY(yaw * kDegrees);
        std::vector<NxActor*> list;
        if (!LoadObjectFile(file.c_str(), at, turn, list) || list.empty())
            throw BuildError("line " + std::to_string(step.line) + ": " + file + " makes no object");
        return list.front();
    }

    void Object(const RecipeStep& step)
    {
        const float yaw = step.words.size() > 4 && step.words[4] != "as" ? Real(step, 4) : 0.0f;
        NxActor* actor = Place(step, step.words[0], Vec(step, 1), yaw);
        for (std::size_t i = 4; i + 1 < step.words.size(); ++i)
            if (step.words[i] == "as")
                m_names[step.words[i + 1]] = actor;
    }

    void Grid(const RecipeStep& step)
    {
        const NxVec3 origin = Vec(step, 1);
        const int columns = static_cast<int>(Real(step, 4));
        const int rows = static_cast<int>(Real(step, 5));
        const float dx = Real(step, 6);
        const float dz = Real(step, 7);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                Place(step, step.words[0], origin + NxVec3{dx * static_cast<float>(c), 0, dz * static_cast<float>(r)},
                      0);
    }

    NxActor* Named(const RecipeStep& step, const std::string& name)
    {
        if (name == "-")
            return nullptr;
        const auto it = m_names.find(name);
        if (it == m_names.end())
            throw BuildError("line " + std::to_string(step.line) + ": no object is named \"" + name + "\"");
        return it->second;
    }

    void Joint(const RecipeStep& step)
    {
        NxActor* a = Named(step, step.words[1]);
        NxActor* b = Named(step, step.words[2]);
        if (!CreateJointByName(step.words[0].c_str(), a, b, Vec(step, 3), Vec(step, 6), 0, 0, 0, 0, 0, nullptr))
            throw BuildError("line " + std::to_string(step.line) + ": the joint is not made");
    }

    void Track(const RecipeStep& step)
    {
        kxTrack* track = g_trackManager.GetTrack(step.words[0].c_str(), true);
        if (!track || step.words.size() < 7 || (step.words.size() - 1) % 3 != 0)
            throw BuildError("line " + std::to_string(step.line) + ": a track needs points of three numbers");
        track->ClearPoints();
        std::vector<NxVec3> points;
        for (std::size_t i = 1; i + 2 < step.words.size(); i += 3)
            points.push_back(Vec(step, i));
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The tangent runs from the point before to the point after.
            const NxVec3 before = points[i == 0 ? 0 : i - 1];
            const NxVec3 after = points[i + 1 < points.size() ? i + 1 : i];
            const NxVec3 tangent = (after - before) * 0.5f;
            track->AddPoint(kxVector3(points[i].x, points[i].y, points[i].z), kxVector3(tangent.x, tangent.y, tangent.z),
                            kxVector3(0, 1, 0));
        }
        track->Rebuild();
    }

    void Ride(const RecipeStep& step)
    {
        kxTrack* track = g_trackManager.GetTrack(step.words[0].c_str(), false);
        if (!track)
            throw BuildError("line " + std::to_string(step.line) + ": no track \"" + step.words[0] + "\"");
        AttachActorToTrackTarget(track->AddTarget(static_cast<std::int32_t>(Real(step, 1))), Named(step, step.words[2]));
    }

    std::map<std::string, NxActor*> m_names;
};

std::vector<std::uint8_t> SceneBytes()
{
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter writer(bytes);
    if (!WriteLevel(writer))
        throw BuildError("the scene does not write");
    return bytes;
}

// What makes a level playable: a board, enough plain bricks for the diamonds,
// no bat or ball (the rules bring them), and the bat's track.
void CheckPlayable()
{
    int plainBricks = 0;
    bool board = false;
    for (NxU32 i = 0; i < g_NxScene->getNbActors(); ++i) {
        CGrObject* object = CGrObject::FromUserData(g_NxScene->getActors()[i]->userData);
        if (!object)
            continue;
        board = board || object->type == static_cast<std::int32_t>(ObjectType::Board);
        plainBricks += object->type == static_cast<std::int32_t>(ObjectType::Brick);
        if (object->type == static_cast<std::int32_t>(ObjectType::Bat) ||
            object->type == static_cast<std::int32_t>(ObjectType::Ball))
            throw BuildError("a level holds no bat and no ball");
    }
    if (!board)
        throw BuildError("the level has no board");
    if (plainBricks < kFewestPlainBricks)
        throw BuildError("the level has " + std::to_string(plainBricks) + " plain bricks, fewer than 10");
    const kxTrack* track = g_trackManager.FindTrack("track/track");
    if (!track || track->points.empty())
        throw BuildError("the level has no track \"Track/Track\"");
}

void BuildLevel(const std::string& recipePath, const std::string& levelPath, LevelRecipe& recipe)
{
    std::string error;
    if (!ReadLevelRecipe(recipePath, recipe, error))
        throw BuildError(error);
    LevelBuild().Run(recipe);
    CheckPlayable();
    if (FAILED(SaveLevelFile(levelPath.c_str())))
        throw BuildError("cannot save " + levelPath);
    std::vector<std::uint8_t> saved;
    if (!qvx::ReadWholeFile(levelPath, saved))
        throw BuildError("cannot read back " + levelPath);
    // Read into a fresh scene as the game reads it, then the same bytes again.
    qvx::BinaryReader reader(saved.data(), saved.size());
    if (!ReadLevel(reader, levelPath.c_str()))
        throw BuildError(levelPath + " does not load");
    CheckPlayable();
    const std::vector<std::uint8_t> again = SceneBytes();
    if (again != saved) {
        std::size_t at = 0;
        while (at < again.size() && at < saved.size() && again[at] == saved[at])
            ++at;
        // Kept beside the level for a look at what changed.
        qvx::SaveFileAtomic(levelPath + ".again", again.data(), again.size());
        throw BuildError(levelPath + " saves differently after a load (from byte " + std::to_string(at) + ")");
    }
}

std::string LevelListXml(const std::vector<std::pair<std::string, LevelRecipe>>& levels)
{
    // The level list is read from its first node: no declaration ahead of it.
    std::string xml = "<Levels>\n";
    for (const auto& [file, recipe] : levels)
        xml += "  <level fileName=\"" + file + "\" levelName=\"" + recipe.levelName + "\" musicName=\"" +
               recipe.musicName + "\" weatherName=\"" + recipe.weatherName + "\"/>\n";
    return xml + "</Levels>\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <data root> <recipe>...\n", argv[0]);
        return 2;
    }
    std::vector<std::string> recipes;
    for (int i = 2; i < argc; ++i)
        recipes.push_back(std::filesystem::absolute(argv[i]).string());
    std::filesystem::current_path(argv[1]);
    // The same draws every build, so the files are the same every build.
    qvx_srand(1);
    if (!StartHeadlessWorld()) {
        std::fprintf(stderr, "level builder: the physics cannot be created\n");
        return 1;
    }
    qvx::CreateFolders("Data/Levels");
    std::vector<std::pair<std::string, LevelRecipe>> built;
    int status = 0;
    for (const std::string& recipePath : recipes) {
        const std::string file = std::filesystem::path(recipePath).stem().string() + ".lvl";
        LevelRecipe recipe;
        try {
            BuildLevel(recipePath, "Data/Levels/" + file, recipe);
            built.emplace_back(file, recipe);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "level builder: %s: %s\n", recipePath.c_str(), e.what());
            status = 1;
        }
    }
    if (status == 0) {
        const std::string xml = LevelListXml(built);
        if (!qvx::SaveFileAtomic("Data/Levels/levels.xml", xml.data(), xml.size())) {
            std::fprintf(stderr, "level builder: cannot write Data/Levels/levels.xml\n");
            status = 1;
        }
    }
    StopHeadlessWorld();
    return status;
}
