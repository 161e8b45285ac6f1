// The physics-mesh caches and the memory stream.
#include <cstring>

#include "support/TestPaths.h"
#include "WorldFixture.h"
#include "world/physics/CNxMeshManager.h"
#include "world/physics/NxMemoryDualStream.h"

namespace {

// Appends the value low byte first whatever the host's byte order, so 8 becomes 08 00 00 00.
void Put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

// Copies the float's bits with memcpy, since reading a float through an integer pointer is
// undefined. 0.5 has the bits 0x3F000000 and is stored as 00 00 00 3F.
void PutF(std::string& out, float f)
{
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(out, v);
}

// A mesh file of the eight corners of a cube of half size h, with the given
// triangle count and indices (possibly lying).
std::string CubeFile(float h, std::uint32_t triangleCount, const std::vector<std::uint32_t>& indices,
                     std::uint32_t vertexCount = 8)
{
    // Layout: vertex count, three floats for each corner, triangle count, indices. With no indices
    // that is 4 + 96 + 4 = 104 bytes. Both counts are written as given, while eight corners always
    // follow, which is how a test makes a file that lies.
    std::string out;
    Put32(out, vertexCount);
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the signs of x, y and z: corner 5 is (h, -h, h).
        PutF(out, i & 1 ? h : -h);
        PutF(out, i & 2 ? h : -h);
        PutF(out, i & 4 ? h : -h);
    }
    Put32(out, triangleCount);
    for (std::uint32_t i : indices)
        Put32(out, i);
    return out;
}

class MeshCacheTest : public WorldTest {
protected:
    void SetUp() override
    {
        // The base must run first, because it creates the SDK that the tests hand to the cache.
        WorldTest::SetUp();
        cache.SetRootFolder(folder.Path().string() + "/");
    }
    qvxtest::TempDir folder;
    CNxMeshManager cache;
};

} // namespace

// The file is rock.nxm but the first request says Rock.NXM. Both spellings must lead to one cache
// entry, hence the same pointer and a cook count of 1. Half size 0.5 gives a cube of side 1 and so
// volume 1.
TEST_F(MeshCacheTest, MeshWithoutTrianglesLoadsAndCooksOnce)
{
    qvxtest::WriteFile(folder / "rock.nxm", CubeFile(0.5f, 0, {}));
    NxConvexMesh* mesh = cache.GetConvexMesh(g_NxPhysicsSDK, "Rock.NXM");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbVertices(), 8u);
    EXPECT_NEAR(mesh->getVolume(), 1, 1e-4);
    EXPECT_EQ(cache.GetConvexMesh(g_NxPhysicsSDK, "rock.nxm"), mesh);
    EXPECT_EQ(cache.GetCookCount(), 1u);
    EXPECT_EQ(cache.GetMeshName(mesh), "rock.nxm");
    EXPECT_EQ(mesh->getName(), "rock.nxm");
    EXPECT_EQ(cache.GetMeshName(nullptr), "Error in parameters");
    // The cache's own address serves as a pointer that is not null yet belongs to no mesh. Failed
    // lookups answer with a text, not with null.
    EXPECT_EQ(cache.GetMeshName(&cache), "NxMesh not found");
    EXPECT_EQ(cache.GetConvexMesh(nullptr, "rock.nxm"), nullptr);
    EXPECT_EQ(cache.GetConvexMesh(g_NxPhysicsSDK, nullptr), nullptr);
    // Checks both counts, because emptying the cache alone would leave the mesh alive in the SDK.
    cache.ReleaseAll(g_NxPhysicsSDK);
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(g_NxPhysicsSDK->getNbConvexMeshes(), 0u);
}

// A failed load must leave no entry behind; a remembered failure would hide the file once it
// appears.
TEST_F(MeshCacheTest, MissingFileIsTriedAgainLater)
{
    EXPECT_EQ(cache.GetConvexMesh(g_NxPhysicsSDK, "late.nxm"), nullptr);
    EXPECT_EQ(cache.GetCount(), 0u);
    qvxtest::WriteFile(folder / "late.nxm", CubeFile(1, 0, {}));
    EXPECT_NE(cache.GetConvexMesh(g_NxPhysicsSDK, "late.nxm"), nullptr);
}

// The bytes are a std::string because the files contain zero bytes, which would end a plain C
// string.
struct BadFile {
    const char* name;
    std::string bytes;
};

class BadMeshFileTest : public MeshCacheTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadMeshFileTest, IsRefusedLikeAMissingFile)
{
    qvxtest::WriteFile(folder / "bad.nxm", GetParam().bytes);
    EXPECT_EQ(cache.GetConvexMesh(g_NxPhysicsSDK, "bad.nxm"), nullptr);
    EXPECT_EQ(cache.GetTriangleMesh(g_NxPhysicsSDK, "bad.nxm"), nullptr);
}

// Nine vertices need 108 bytes where 100 are left. 0x40000000 vertices times 12 bytes is
// 0x300000000, whose low 32 bits are zero, so a size worked out in 32 bits would look fine. Two
// triangles need six indices and get three. Index 8 is one past the last corner, 7. Thirty bytes
// hold the count, two corners and two bytes of the third.
INSTANTIATE_TEST_SUITE_P(
    Files, BadMeshFileTest,
    ::testing::Values(BadFile{"Empty", ""}, BadFile{"VertexCountLies", CubeFile(1, 0, {}, 9)},
                      BadFile{"HugeVertexCount", CubeFile(1, 0, {}, 0x40000000)},
                      BadFile{"TriangleCountLies", CubeFile(1, 2, {0, 1, 2})},
                      BadFile{"IndexPastTheVertices", CubeFile(1, 1, {0, 1, 8})},
                      BadFile{"Truncated", CubeFile(1, 0, {}).substr(0, 30)}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST_F(MeshCacheTest, NamesMayNotLeaveTheFolderOrOverflowThePath)
{
    qvxtest::WriteFile(folder / "rock.nxm", CubeFile(0.5f, 0, {}));
    EXPECT_EQ(cache.GetConvexMesh(g_NxPhysicsSDK, "../rock.nxm"), nullptr);
    EXPECT_EQ(cache.GetConvexMesh(g_NxPhysicsSDK, std::string(300, 'a').c_str()), nullptr);
}

TEST_F(MeshCacheTest, TriangleMeshIsCookedFromTheFile)
{
    // The two triangles share the edge 0-3 and together make the cube's face at z = -1; the other
    // four corners go unused.
    qvxtest::WriteFile(folder / "ramp.nxm", CubeFile(1, 2, {0, 1, 3, 0, 3, 2}));
    NxTriangleMesh* mesh = cache.GetTriangleMesh(g_NxPhysicsSDK, "ramp.nxm");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbTriangles(), 2u);
    EXPECT_EQ(cache.GetTriangleMesh(g_NxPhysicsSDK, "RAMP.nxm"), mesh);
    EXPECT_EQ(cache.GetMeshName(mesh), "ramp.nxm");
    // A file without triangles makes no triangle mesh.
    qvxtest::WriteFile(folder / "points.nxm", CubeFile(1, 0, {}));
    EXPECT_EQ(cache.GetTriangleMesh(g_NxPhysicsSDK, "points.nxm"), nullptr);
}

TEST(MeshCacheRoot, StartsAtTheDataFolder)
{
    CNxMeshManager cache;
    EXPECT_EQ(cache.GetRootFolder(), "Data/NxMeshes/");
}

TEST(DemoMeshes, EveryShippedMeshCooks)
{
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    CNxMeshManager cache;
    cache.SetRootFolder(std::string(QVX_DATA_ROOT) + "/Data/NxMeshes/");
    for (const char* name : {"rock.nxm", "roundbrick.nxm"})
        EXPECT_NE(cache.GetConvexMesh(sdk, name), nullptr) << name;
    sdk->release();
}

// Growing sets the capacity to the needed length plus 4096. The first byte gives 1 + 4096 = 4097.
// Another 4097 bytes need 4098, one more than there is, so the stream grows again to 8194.
TEST(MemoryStream, FirstByteAllocatesOneLengthPlus4096)
{
    NxMemoryDualStream s;
    EXPECT_EQ(s.getCapacity(), 0u);
    s.storeByte(7);
    EXPECT_EQ(s.getLength(), 1u);
    EXPECT_EQ(s.getCapacity(), 4097u);
    std::vector<NxU8> block(4097, 1);
    s.storeBuffer(block.data(), NxU32(block.size()));
    EXPECT_EQ(s.getLength(), 4098u);
    EXPECT_EQ(s.getCapacity(), 4098u + 4096u);
}

TEST(MemoryStream, ReadsBackWhatWasStored)
{
    NxMemoryDualStream s;
    // Each store returns the stream, so the calls chain. The 4 + 2 + 4 + 8 + 1 = 19 bytes carry no
    // type marks and must be read back in the same order and widths.
    s.storeDword(0xDEADBEEF).storeWord(0x1234).storeFloat(2.5f).storeDouble(-1.25).storeByte(9);
    EXPECT_EQ(s.getReadOffset(), 0u); // the growth put the reader at the start
    EXPECT_EQ(s.readDword(), 0xDEADBEEFu);
    EXPECT_EQ(s.readWord(), 0x1234u);
    EXPECT_FLOAT_EQ(s.readFloat(), 2.5f);
    EXPECT_DOUBLE_EQ(s.readDouble(), -1.25);
    EXPECT_EQ(s.readByte(), 9u);
    // Reading exactly to the end is no overrun; the flag rises with the first read beyond it.
    EXPECT_FALSE(s.readOverrun());
    EXPECT_EQ(s.readDword(), 0u); // nothing left: zeros
    EXPECT_TRUE(s.readOverrun());
}
