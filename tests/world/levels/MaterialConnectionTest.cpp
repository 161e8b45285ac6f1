// Materials and models wired together as start-up wires them, headless.
#include "world/levels/CMaterialManager.h"
#include "world/levels/MaterialConnection.h"

#include "render/models/CSkinMesh.h"
#include "render/models/ModelMaterials.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The materials must be loaded first: reading the model looks each subset up by its texture name
// and stores what it finds in the mesh node.
TEST(MaterialConnection, ModelSubsetsFindTheLoadedMaterials)
{
    qvxtest::TempDir dir;
    const std::string path = (dir / "materials.xml").string();
    qvxtest::WriteFile(path, "<Materials><Material name=\"Default\" density=\"3\"/>"
                             "<Material name=\"Skin.png\"/></Materials>");
    ASSERT_EQ(LoadGameMaterials(path.c_str()), 0);
    // One triangle with three materials: one without a texture, one whose texture differs from the
    // loaded name only in case, and one that no loaded material matches.
    const char* model = R"(xof 0303txt 0032
Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;
  MeshMaterialList { 3; 1; 0;;
    Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }
    Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "skin.png"; } }
    Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "missing.png"; } } } })";
    CSkinMesh mesh;
    ASSERT_EQ(mesh.LoadFromMemory(nullptr, model, std::strlen(model)), S_OK);
    auto* node = static_cast<CMeshNode*>(mesh.root.meshes.FirstChild());
    ASSERT_NE(node, nullptr);
    // A subset without a texture name gets the material called "Default"; the lookup ignores case.
    EXPECT_EQ(node->materials[0], g_materialManager.Find("default"));
    EXPECT_EQ(node->materials[1], g_materialManager.Find("skin.png"));
    EXPECT_EQ(node->materials[2], nullptr); // no texture without a device: no material made
    // The hooks are global, so they are emptied to keep later tests from reaching these materials.
    g_modelMaterialHooks = ModelMaterialHooks{};
}

} // namespace
