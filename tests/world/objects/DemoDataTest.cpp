// The demo data loads through the code start-up runs: the materials file and
// the model preload, headless.
#include "render/models/CSkinMeshManager.h"
#include "render/models/ModelMaterials.h"
#include "support/TestPaths.h"
#include "world/levels/CMaterialManager.h"
#include "world/levels/MaterialConnection.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class DemoDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = std::filesystem::current_path();
        // The data root: data/ beside tests/.
        std::filesystem::current_path(qvxtest::DataDir().parent_path().parent_path() / "data");
    }
    void TearDown() override
    {
        g_skinMeshManager.Clear();
        g_modelMaterialHooks = ModelMaterialHooks{};
        std::filesystem::current_path(previous);
    }
    std::filesystem::path previous;
};

TEST_F(DemoDataTest, MaterialsAndModelsLoad)
{
    ASSERT_EQ(LoadGameMaterials(), 0);
    for (const char* name : {"Default", "lightMaterial", "BoardMaterial", "BallMaterial", "BatMaterial", "brick_red",
                             "almaz", "random"})
        EXPECT_NE(g_materialManager.Find(name), nullptr) << name;
    EXPECT_EQ(g_materialManager.Find("brick_blue")->exploseType, 6);

    ASSERT_EQ(g_skinMeshManager.Preload(nullptr), S_OK);
    for (const char* name : {"board.x", "ball.x", "bat.x", "brick.x"})
        EXPECT_NE(g_skinMeshManager.Get(name, nullptr), nullptr) << name;
    CSkinMesh* board = g_skinMeshManager.Get("board.x", nullptr);
    for (const char* frame : {"Stencil", "Bottom", "Border"})
        EXPECT_NE(board->root.Find(frame), nullptr) << frame;
    // The board's subsets name their materials; a subset that names none
    // (the ball's) takes "Default".
    auto* mesh = static_cast<CMeshNode*>(board->root.Find("Border")->meshes.FirstChild());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->materials[0], g_materialManager.Find("boardborder"));
    auto* ball = static_cast<CMeshNode*>(g_skinMeshManager.Get("ball.x", nullptr)->root.Find("Ball")->meshes.FirstChild());
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->materials[0], g_materialManager.Find("Default"));
}

} // namespace
