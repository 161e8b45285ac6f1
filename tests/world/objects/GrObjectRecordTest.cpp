// The base object record of the level file, and what an object's render
// reaches without a device.
#include "world/objects/CGrObject.h"
#include "world/objects/SceneGlobals.h"

#include "platform/runtime/BinaryIO.h"
#include "render/models/CSkinMesh.h"
#include "render/models/CSkinMeshManager.h"
#include "support/TestPaths.h"
#include "world/levels/CMaterialManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>

namespace {

// One triangle in Box with an empty child frame Lid. The Open set has two position keys for Lid, y
// 0 at time 0 and y 10 at time 1000, so Lid's height shows how far the animation has run.
const char* kBoxModel = R"(xof 0303txt 0032
Frame Box {
  Mesh BoxMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;
    MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }
  Frame Lid { }
}
AnimationSet Open { Animation { { Lid } AnimationKey { 2; 2; 0; 3; 0,0,0;;, 1000; 3; 0,10,0;;; } } }
)";

class GrObjectRecordTest : public ::testing::Test {
protected:
    // The folder change comes first because the tests ask for the model as "box.x" and it is found
    // under data/skinmeshes of the working folder.
    void SetUp() override
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        qvxtest::WriteFile(dir / "data/skinmeshes/box.x", kBoxModel);
        TiXmlDocument doc;
        doc.Parse("<Materials><Material name=\"ABC\"/></Materials>");
        g_materialManager.ReadMaterials(doc.FirstChildElement("Materials"));
    }
    // The mesh manager is a global that outlives the test, so its models go while the folder they
    // were read from is still current.
    void TearDown() override
    {
        g_skinMeshManager.Clear();
        std::filesystem::current_path(previous);
    }

    qvxtest::TempDir dir;
    std::filesystem::path previous;
};

std::vector<std::uint8_t> Saved(CGrObject& object)
{
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter writer(bytes);
    EXPECT_TRUE(object.Save(writer));
    return bytes;
}

// With no optional parts a record is three 4-byte fields in a row: type code, id and flags.
TEST_F(GrObjectRecordTest, BareRecordIsTwelveBytes)
{
    CGrObject object(ObjectType::Wall);
    object.flags = 0x400;
    const auto bytes = Saved(object);
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes[0], 10); // type code, little-endian
    // The flags start at byte 8, and 0x400 is stored as 00 04 00 00, so its set bit shows up in
    // byte 9.
    EXPECT_EQ(bytes[9], 0x04);
}

TEST_F(GrObjectRecordTest, NamesAndLightFollowTheirFlagsAndReadBack)
{
    CGrObject object(ObjectType::Brick);
    object.SetMaterial(g_materialManager.Find("abc"));
    CSkinMesh* box = g_skinMeshManager.Get("box.x", nullptr);
    ASSERT_NE(box, nullptr);
    object.SetMesh(box);
    object.SetFrame(box->root.Find("Lid"));
    object.light = std::make_unique<D3DLIGHT8>();
    object.light->Type = D3DLIGHT_POINT;
    object.light->Range = 12.5f;
    object.flags |= GOF_HAS_LIGHT;
    const auto bytes = Saved(object);
    // Twelve fixed bytes, then each name as a 4-byte length plus its characters (3 for the
    // material, 5 for "box.x", 3 for "Lid"), then the 104 bytes of D3DLIGHT8.
    EXPECT_EQ(bytes.size(), 12u + 7u + (4u + 5u) + (4u + 3u) + 104u);

    CGrObject copy(ObjectType::Brick);
    qvx::BinaryReader reader(bytes.data(), bytes.size());
    std::int32_t typeCode = 0;
    ASSERT_TRUE(reader.ReadI32(typeCode)); // the level loader reads the type first
    // Counted just before the load, so the increase by one below comes from Load taking a slot for
    // the light it reads.
    const int lights = g_objectLightCount;
    ASSERT_TRUE(copy.Load(reader));
    EXPECT_EQ(copy.id, object.id);
    EXPECT_EQ(copy.flags, object.flags);
    EXPECT_EQ(copy.material, g_materialManager.Find("abc"));
    EXPECT_EQ(copy.mesh, box);
    EXPECT_EQ(copy.frame, box->root.Find("Lid"));
    ASSERT_NE(copy.light, nullptr);
    EXPECT_FLOAT_EQ(copy.light->Range, 12.5f);
    EXPECT_EQ(g_objectLightCount, lights + 1);
    EXPECT_GE(copy.lightIndex, kFirstObjectLightSlot);
}

TEST_F(GrObjectRecordTest, MissingModelAndTruncatedRecords)
{
    CGrObject object(ObjectType::Brick);
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter writer(bytes);
    // The record is written by hand from the id onward, without a type code, because Load expects
    // the type to have been read already.
    writer.WriteI32(object.id);
    writer.WriteU32(GOF_HAS_MESH | GOF_HAS_FRAME);
    writer.WriteString32("gone.x");
    writer.WriteString32("Lid");
    qvx::BinaryReader reader(bytes.data(), bytes.size());
    ASSERT_TRUE(object.Load(reader));
    EXPECT_EQ(object.mesh, nullptr); // drawn without a model
    EXPECT_EQ(object.frame, nullptr);
    // Saved again, the record keeps the names it was read with.
    std::vector<std::uint8_t> again = Saved(object);
    ASSERT_GE(again.size(), 4u);
    // Save puts the 4-byte type code in front and the handmade record has none, so the comparison
    // skips it.
    EXPECT_EQ(std::vector<std::uint8_t>(again.begin() + 4, again.end()), bytes);

    // The last string still claims 3 characters but only 1 of "Lid" is left, and Load must report
    // that by returning false.
    bytes.resize(bytes.size() - 2);
    qvx::BinaryReader shortReader(bytes.data(), bytes.size());
    CGrObject other(ObjectType::Brick);
    EXPECT_FALSE(other.Load(shortReader));
}

// A render with no device still has to move time on, so animation state does not depend on
// anything being drawn.
TEST_F(GrObjectRecordTest, RenderWithoutDeviceAdvancesClockAndAnimation)
{
    CGrObject object(ObjectType::Brick);
    object.SetMesh(g_skinMeshManager.Get("box.x", nullptr));
    object.clock = 0;
    object.Render(125, 1.25f);
    EXPECT_EQ(object.clock, 125u);
    // The model animates at four times the object's clock: 500 ms of a 1000 ms cycle.
    EXPECT_FLOAT_EQ(object.mesh->root.Find("Lid")->local._42, 5.0f);
}

} // namespace
