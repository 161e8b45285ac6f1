/*
 * Checks how models are read, animated and cached, without drawing and with a null device
 * throughout. Text or binary data is loaded into a CSkinMesh, and the tests then walk its tree of
 * frames, meshes and animations. ModelTest installs a material lookup that the loaded subsets are
 * checked against; AnimationTest and ModelCacheTest build on it, the first with a loaded animated
 * model, the second with a temporary working directory. Animation tests read the result from each
 * frame's local matrix. Cache tests write files first and then see which model comes back.
 */
#include "render/models/CSkinMesh.h"
#include "render/models/CSkinMeshManager.h"
#include "render/models/ModelMaterials.h"

#include "ModelFixtures.h"
#include "platform/xfile/XFileFixtures.h"
#include "platform/xfile/XFileReader.h"
#include "platform/xfile/XFileWriter.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

// Stand-ins for the world's materials: distinct tokens per name.
std::map<std::string, int> g_materialTokens;

// The address of the map entry serves as the material pointer. It is only compared, never used as
// a CMaterial, and an unknown name gives null.
CMaterial* FindToken(const char* name)
{
    auto it = g_materialTokens.find(name);
    return it == g_materialTokens.end() ? nullptr : reinterpret_cast<CMaterial*>(&it->second);
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_materialTokens = {{"Default", 1}, {"skin.png", 2}};
        g_modelMaterialHooks = ModelMaterialHooks{};
        g_modelMaterialHooks.find = &FindToken;
    }
    void TearDown() override { g_modelMaterialHooks = ModelMaterialHooks{}; }

    // Loads with no device, and passes the length without the closing zero.
    static HRESULT LoadText(CSkinMesh& model, const char* text)
    {
        return model.LoadFromMemory(nullptr, text, std::strlen(text));
    }
};

// Gives the first child, or null when the frame has none. The cast relies on frames having only
// frames as children; meshes hang in a list of their own.
CFrameNode* ChildFrame(CFrameNode& frame) { return static_cast<CFrameNode*>(frame.FirstChild()); }

// Writes a frame as text, depth first: name, meshes with their textures, child frames, then the
// translation. Frame H of kAnimated, for example, gives "H([3 4 5])". Two trees can then be
// compared as strings.
std::string TreeOutline(CFrameNode& frame)
{
    std::string out = frame.name + "(";
    for (CObject* m = frame.meshes.FirstChild(); m; m = m->NextSibling()) {
        auto* mesh = static_cast<CMeshNode*>(m);
        out += "mesh " + mesh->name + " subsets " + std::to_string(mesh->subsetCount) + ":";
        for (const std::string& t : mesh->textureNames)
            out += t + ",";
    }
    for (CObject* c = frame.FirstChild(); c; c = c->NextSibling())
        out += TreeOutline(*static_cast<CFrameNode*>(c));
    char m[64];
    std::snprintf(m, sizeof m, "[%g %g %g]", frame.local._41, frame.local._42, frame.local._43);
    return out + m + ")";
}

TEST_F(ModelTest, TextModelBuildsFramesSubsetsAndAnimations)
{
    CSkinMesh model;
    ASSERT_EQ(LoadText(model, xfixture::kTextModel), S_OK);
    CFrameNode* body = ChildFrame(model.root);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name, "Body");
    EXPECT_FLOAT_EQ(body->local._42, 2.0f);
    // The file's matrix is kept twice: local is what animation changes, initial is the pose as
    // loaded.
    EXPECT_FLOAT_EQ(body->initial._42, 2.0f);
    auto* mesh = static_cast<CMeshNode*>(body->meshes.FirstChild());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name, "BodyMesh");
    ASSERT_EQ(mesh->subsetCount, 2u);
    // The plain material draws with "Default"; the textured one under its texture's name.
    EXPECT_EQ(mesh->textureNames, (std::vector<std::string>{"Default", "skin.png"}));
    EXPECT_EQ(mesh->materials[0], FindToken("Default"));
    EXPECT_EQ(mesh->materials[1], FindToken("skin.png"));
    EXPECT_EQ(model.root.Find("Arm"), ChildFrame(*body));
    EXPECT_EQ(model.root.Find("arm"), nullptr); // names compare exactly

    CAnimationNode* set = model.FirstAnimationSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->name, "Wave");
    auto* animation = static_cast<CAnimationNode*>(set->FirstChild());
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->frameRef, "Arm");
    // The name in the file has been resolved to the frame itself.
    EXPECT_EQ(animation->frame, model.root.Find("Arm"));
    EXPECT_EQ(animation->positionKeys.size(), 3u);
    // The time of the last key, which is also the length of the cycle.
    EXPECT_EQ(animation->lastTime, 1000u);
}

TEST_F(ModelTest, BinaryAndCompressedFormsLoadTheSameTree)
{
    CSkinMesh text;
    ASSERT_EQ(LoadText(text, xfixture::kTextModel), S_OK);
    const std::string expected = TreeOutline(text.root);
    // The text is parsed once and written out in three other forms, so each one carries the same
    // content and has to give the same outline.
    xfile::XFileDocument doc;
    const std::string source = xfixture::kTextModel;
    ASSERT_TRUE(xfile::ReadXFile(source.data(), source.size(), doc));
    for (auto format : {xfile::XFileFormat::Binary, xfile::XFileFormat::BinaryCompressed,
                        xfile::XFileFormat::TextCompressed}) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(xfile::WriteXFile(doc, format, bytes));
        CSkinMesh model;
        ASSERT_EQ(model.LoadFromMemory(nullptr, bytes.data(), bytes.size()), S_OK);
        EXPECT_EQ(TreeOutline(model.root), expected);
        ASSERT_NE(model.FirstAnimationSet(), nullptr);
        // The outline covers only frames and meshes, so the animation is checked separately.
        EXPECT_EQ(static_cast<CAnimationNode*>(model.FirstAnimationSet()->FirstChild())->frameRef, "Arm");
    }
}

TEST_F(ModelTest, MeshWithoutTextureNamesUsesDefaultForEverySubset)
{
    const char* text = R"(xof 0303txt 0032
Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;
  MeshMaterialList { 2; 1; 1;; Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } } })";
    CSkinMesh model;
    ASSERT_EQ(LoadText(model, text), S_OK);
    // A mesh outside any frame is attached to the root.
    auto* mesh = static_cast<CMeshNode*>(model.root.meshes.FirstChild());
    ASSERT_NE(mesh, nullptr);
    // The only face uses material 1, but material 0 still counts as a subset and gets its name.
    EXPECT_EQ(mesh->textureNames, (std::vector<std::string>{"Default", "Default"}));
    EXPECT_EQ(mesh->materials[1], FindToken("Default"));
}

TEST_F(ModelTest, HeadersAndUnknownObjectsAreSkipped)
{
    const char* text = R"(xof 0303txt 0032
Header { 1; 0; 1; }
Frame A {
  Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;
    XSkinMeshHeader { 1; 1; 1; }
    VertexDuplicationIndices { 3; 3; 0, 1, 2; }
    MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }
  SomethingElse S { 1; 2; 3; }
}
)";
    CSkinMesh model;
    ASSERT_EQ(LoadText(model, text), S_OK);
    ASSERT_NE(model.root.Find("A"), nullptr);
    auto* mesh = static_cast<CMeshNode*>(model.root.Find("A")->meshes.FirstChild());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->subsetCount, 1u);
    // The unknown object inside A was dropped and did not become a child frame.
    EXPECT_EQ(model.root.Find("A")->FirstChild(), nullptr);
}

TEST_F(ModelTest, BadFilesFailTheModel)
{
    // The same model is used for each load, so the good one at the end also shows that earlier
    // failures leave it usable.
    CSkinMesh model;
    // Index 9 is out of range for three vertices, where only 0 to 2 are valid.
    EXPECT_EQ(LoadText(model, "xof 0303txt 0032 Frame A { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,9;; } }"), E_FAIL);
    EXPECT_EQ(model.root.FirstChild(), nullptr); // nothing half-read stays
    // One animation may refer to one frame only.
    EXPECT_EQ(LoadText(model, "xof 0303txt 0032 AnimationSet S { Animation { {A} {B} } }"), E_FAIL);
    // Two sets of position keys in one animation are refused.
    EXPECT_EQ(LoadText(model, "xof 0303txt 0032 AnimationSet S { Animation { {A} "
                              "AnimationKey { 2; 1; 0; 3; 0,0,0;;; } AnimationKey { 2; 1; 0; 3; 0,0,0;;; } } }"),
              E_FAIL);
    // A frame matrix needs 16 values, and this one has three.
    EXPECT_EQ(LoadText(model, "xof 0303txt 0032 Frame A { FrameTransformMatrix { 1, 2, 3;; } }"), E_FAIL);
    EXPECT_EQ(LoadText(model, "garbage"), E_FAIL);
    // A mesh without a material list is kept but draws nothing; the model loads.
    EXPECT_EQ(LoadText(model, "xof 0303txt 0032 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; }"), S_OK);
}

class AnimationTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ASSERT_EQ(LoadText(model, modelfixture::kAnimated), S_OK);
        f = model.root.Find("F");
        g = model.root.Find("G");
        h = model.root.Find("H");
        // The tests use the three pointers without checking them, so a missing frame has to stop
        // here.
        ASSERT_TRUE(f && g && h);
    }
    CSkinMesh model;
    CFrameNode* f = nullptr;
    CFrameNode* g = nullptr;
    CFrameNode* h = nullptr;
};

TEST_F(AnimationTest, PositionKeysInterpolateByTheTimeInTheCycle)
{
    // 1250 ms is 250 ms into the 1000 ms cycle: halfway from the first key (0)
    // to the second (500), as the interpolation rule gives.
    model.Animate(1250);
    // The position comes from the keys alone: 0 + (4 - 0) * 250 / 500 = 2. The frame's own x of 7
    // is replaced, not added.
    EXPECT_FLOAT_EQ(f->local._41, 2.0f);
    EXPECT_FLOAT_EQ(f->local._11, 1.0f);
    model.Animate(750);
    // Halfway between the keys at 500 and 1000: 4 + (8 - 4) * 250 / 500 = 6.
    EXPECT_FLOAT_EQ(f->local._41, 6.0f);
    model.Animate(0);
    EXPECT_FLOAT_EQ(f->local._41, 0.0f);
}

TEST_F(AnimationTest, MatrixKeysSnapToTheNearerKey)
{
    model.Animate(49);
    // Matrix keys are not blended: 49 is nearer to the key at 0, and 51 to the one at 100.
    EXPECT_FLOAT_EQ(g->local._41, 1.0f);
    model.Animate(51);
    EXPECT_FLOAT_EQ(g->local._41, 2.0f);
    model.Animate(151); // the cycle is 100 ms long
    // 151 wraps to 51. Each animation wraps at its own last key, so G repeats every 100 ms while F
    // in the same set takes 1000.
    EXPECT_FLOAT_EQ(g->local._41, 2.0f);
}

TEST_F(AnimationTest, RotationKeysSlerpAndKeepTheInitialTranslation)
{
    // Halfway from no turn to a quarter turn about y: an eighth of a turn. The
    // key's rotation is taken with x, y and z negated, which fixes the sign.
    model.Animate(500);
    // An eighth of a turn is 45 degrees, whose sine and cosine are both 0.7071.
    EXPECT_NEAR(h->local._11, 0.70710678f, 1e-5f);
    EXPECT_NEAR(h->local._13, 0.70710678f, 1e-5f);
    EXPECT_NEAR(h->local._31, -0.70710678f, 1e-5f);
    // H has no position keys, so the translation from its own matrix (3, 4, 5) stays.
    EXPECT_FLOAT_EQ(h->local._41, 3.0f);
    EXPECT_FLOAT_EQ(h->local._42, 4.0f);
    EXPECT_FLOAT_EQ(h->local._43, 5.0f);
}

TEST_F(AnimationTest, AnimateFrameAndByNameSelectNodes)
{
    CAnimationNode* set = model.FirstAnimationSet();
    // 260 wraps to 60 in G's cycle, which is nearer to the key at 100.
    set->AnimateFrame(260, "G"); // only G moves
    EXPECT_FLOAT_EQ(g->local._41, 2.0f);
    // Still the x from the file, as F has not been animated yet.
    EXPECT_FLOAT_EQ(f->local._41, 7.0f);
    set->AnimateByName(250, "Moves");
    EXPECT_FLOAT_EQ(f->local._41, 2.0f);
    set->AnimateFrameInSet(750, "Moves", "F");
    EXPECT_FLOAT_EQ(f->local._41, 6.0f);
}

TEST(ObjectTree, AddRemoveAndDelete)
{
    // Allocated with new because the tree deletes its children; the root itself can live on the
    // stack.
    auto* a = new CFrameNode;
    auto* b = new CFrameNode;
    CFrameNode root;
    root.AddChild(a);
    root.AddChild(b);
    EXPECT_EQ(root.FirstChild(), a);
    EXPECT_EQ(a->NextSibling(), b);
    // Adding a node that already has a parent takes it out of the old place first, so it is never
    // in two lists.
    a->AddChild(b); // moves b under a
    EXPECT_EQ(root.LastChild(), a);
    EXPECT_EQ(b->Parent(), a);
    // Removing only detaches: a is still alive with b under it, and belongs to the caller until it
    // is added again.
    root.RemoveChild(a);
    EXPECT_EQ(root.FirstChild(), nullptr);
    EXPECT_EQ(a->Parent(), nullptr);
    root.AddChild(a);
    root.DeleteChildren(); // deletes a and b
    EXPECT_EQ(root.FirstChild(), nullptr);
}

// The model cache, in a data root of its own.
class ModelCacheTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The cache looks up its files relative to the working directory, so each test gets an
        // empty one and puts the old one back afterwards.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
    }
    void TearDown() override
    {
        // Left before the TempDir member is destroyed, since Windows does not delete a directory
        // that is in use as the working directory.
        std::filesystem::current_path(previous);
        ModelTest::TearDown();
    }
    qvxtest::TempDir dir;
    std::filesystem::path previous;
};

// A stored-entry archive of one entry.
std::string StoredArchive(const std::string& name, const std::string& data)
{
    std::string out;
    // Numbers are written low byte first.
    auto u16 = [&](unsigned v) { out += char(v & 0xFF); out += char((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF); };
    u32(0x04034B50); u16(10); u16(0); u16(0); u16(0); u16(0); u32(0);
    // The data is stored uncompressed, so both size fields hold the same value.
    u32(static_cast<std::uint32_t>(data.size())); u32(static_cast<std::uint32_t>(data.size()));
    u16(static_cast<unsigned>(name.size())); u16(0);
    out += name + data;
    u32(0x02014B50);
    return out;
}

TEST_F(ModelCacheTest, GetCachesByLowerCaseNameAndRetriesFailures)
{
    CSkinMeshManager cache;
    EXPECT_EQ(cache.Get(nullptr, nullptr), nullptr);
    // The file does not exist yet. The miss must not be remembered, or the same name could not
    // load once the file is written below.
    EXPECT_EQ(cache.Get("bat.x", nullptr), nullptr);
    EXPECT_EQ(cache.GetCount(), 0u);
    qvxtest::WriteFile(dir / "data/skinmeshes/bat.x", modelfixture::kTwoQuads);
    CSkinMesh* bat = cache.Get("Bat.X", nullptr);
    ASSERT_NE(bat, nullptr);
    // The same pointer for another spelling: the model was found in the cache, not loaded again.
    EXPECT_EQ(cache.Get("bat.x", nullptr), bat);
    EXPECT_NE(bat->root.Find("B"), nullptr);
    qvxtest::WriteFile(dir / "data/skinmeshes/bad.x", "xof 0303txt 0032 Frame { ");
    EXPECT_EQ(cache.Get("bad.x", nullptr), nullptr);
    // The broken file adds no entry; only the bat is counted.
    EXPECT_EQ(cache.GetCount(), 1u);
}

TEST_F(ModelCacheTest, ArchiveComesBeforeTheDisk)
{
    qvxtest::WriteFile(dir / "ball.x", modelfixture::kTwoQuads);
    // Both places have a ball.x with different content, so the frame names tell which was read: F
    // is only in the archive's model, A only in the one on disk.
    qvxtest::WriteFile(dir / "Models.dat", StoredArchive("ball.x", modelfixture::kAnimated));
    CSkinMeshManager cache;
    CSkinMesh* ball = cache.Get("ball.x", nullptr);
    ASSERT_NE(ball, nullptr);
    EXPECT_NE(ball->root.Find("F"), nullptr); // the archive's model
    EXPECT_EQ(ball->root.Find("A"), nullptr);
}

TEST_F(ModelCacheTest, PreloadReadsTheFolderWithoutAnArchive)
{
    CSkinMeshManager cache;
    // With neither an archive nor the folder there is nothing to read, and that is an error.
    EXPECT_EQ(cache.Preload(nullptr), E_FAIL);
    qvxtest::WriteFile(dir / "data/skinmeshes/one.x", modelfixture::kTwoQuads);
    qvxtest::WriteFile(dir / "data/skinmeshes/Two.X", modelfixture::kAnimated);
    qvxtest::WriteFile(dir / "data/skinmeshes/notes.txt", "not a model");
    EXPECT_EQ(cache.Preload(nullptr), S_OK);
    // The text file is passed over, and the upper-case extension of Two.X still counts as a model.
    EXPECT_EQ(cache.GetCount(), 2u);
    EXPECT_NE(cache.Get("two.x", nullptr), nullptr);
}

TEST_F(ModelCacheTest, PreloadTakesEveryArchiveEntry)
{
    qvxtest::WriteFile(dir / "Models.dat", StoredArchive("wall.x", modelfixture::kTwoQuads));
    CSkinMeshManager cache;
    EXPECT_EQ(cache.Preload(nullptr), S_OK);
    EXPECT_EQ(cache.GetCount(), 1u);
}

} // namespace
