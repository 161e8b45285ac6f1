// Convex and triangle meshes through a cooked stream.
#include <cstring>

#include "SceneFixture.h"

namespace {

// A plain growable stream for the tests.
class BytesStream : public NxStream {
public:
    // The typed reads start from zero and copy raw bytes through readBuffer, so values travel in
    // the machine's own byte order, matching the store calls below.
    NxU8 readByte() const override { NxU8 v = 0; readBuffer(&v, 1); return v; }
    NxU16 readWord() const override { NxU16 v = 0; readBuffer(&v, 2); return v; }
    NxU32 readDword() const override { NxU32 v = 0; readBuffer(&v, 4); return v; }
    NxF32 readFloat() const override { NxF32 v = 0; readBuffer(&v, 4); return v; }
    NxF64 readDouble() const override { NxF64 v = 0; readBuffer(&v, 8); return v; }
    // Running out of bytes is not reported: the rest of the output stays zero. With two bytes
    // left, readDword gets those two and two zero bytes, so a loader has to notice a short stream
    // from the values it reads.
    void readBuffer(void* out, NxU32 size) const override
    {
        std::memset(out, 0, size);
        for (NxU32 i = 0; i < size && pos < bytes.size(); ++i)
            static_cast<NxU8*>(out)[i] = bytes[pos++];
    }
    NxStream& storeByte(NxU8 b) override { return storeBuffer(&b, 1); }
    NxStream& storeWord(NxU16 w) override { return storeBuffer(&w, 2); }
    NxStream& storeDword(NxU32 d) override { return storeBuffer(&d, 4); }
    NxStream& storeFloat(NxF32 f) override { return storeBuffer(&f, 4); }
    NxStream& storeDouble(NxF64 f) override { return storeBuffer(&f, 8); }
    // Appends at the end and leaves the read position alone, so a freshly cooked stream can be
    // read at once without rewinding.
    NxStream& storeBuffer(const void* in, NxU32 size) override
    {
        bytes.insert(bytes.end(), static_cast<const NxU8*>(in), static_cast<const NxU8*>(in) + size);
        return *this;
    }
    std::vector<NxU8> bytes;
    // Mutable because the read calls are const in the NxStream interface yet have to advance.
    // Nothing sets it back, so one stream feeds one load.
    mutable std::size_t pos = 0;
};

std::vector<NxVec3> CubePoints()
{
    std::vector<NxVec3> p;
    // Bits 0, 1 and 2 of i choose the signs of x, y and z: i = 5 (binary 101) gives (1, -1, 1).
    for (int i = 0; i < 8; ++i)
        p.emplace_back(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
    p.emplace_back(0.2f, 0.1f, 0.3f); // inside: dropped by the hull
    return p;
}

} // namespace

TEST_F(SceneTest, ConvexHullFromPoints)
{
    std::vector<NxVec3> points = CubePoints();
    NxConvexMeshDesc desc;
    desc.numVertices = NxU32(points.size());
    // Three packed four-byte floats per point.
    desc.pointStrideBytes = 12;
    desc.points = points.data();
    // Has the cooker build the hull from bare points; no triangles are given.
    desc.flags = NX_CF_COMPUTE_CONVEX;
    BytesStream stream;
    ASSERT_TRUE(NxCookConvexMesh(desc, stream));
    NxConvexMesh* mesh = sdk->createConvexMesh(stream);
    ASSERT_NE(mesh, nullptr);
    // Nine points go in and the inner one is dropped, which leaves the eight corners.
    EXPECT_EQ(mesh->getNbVertices(), 8u);
    EXPECT_NEAR(mesh->getVolume(), 8, 1e-3);
    // For mass 8 and side 2, m(a² + b²)/12 is 8 * 8 / 12 = 16/3, about 5.33.
    EXPECT_NEAR(mesh->getInertia()(0, 0), 8 * 2 / 3.0f, 1e-3); // unit density cube of side 2

    // A convex brick falls and rests on a floor.
    Box(NxVec3(0, 0, 0), NxVec3(5, 0.5f, 5), false);
    NxConvexShapeDesc shape;
    shape.meshData = mesh;
    NxBodyDesc body;
    NxActorDesc actor;
    actor.shapes.push_back(&shape);
    actor.body = &body;
    // Density 1 times the volume of 8 gives the mass of 8 expected below.
    actor.density = 1;
    actor.globalPose.t = NxVec3(0, 3, 0);
    NxActor* brick = scene->createActor(actor);
    ASSERT_NE(brick, nullptr);
    EXPECT_NEAR(brick->getMass(), 8, 1e-3);
    Step(180);
    // The floor's top is at 0.5 and the brick reaches 1 below its centre, so it rests at 1.5.
    EXPECT_NEAR(brick->getGlobalPosition().y, 1.5f, 0.03f);
    // The brick's shape is the one user of the mesh.
    EXPECT_EQ(mesh->getReferenceCount(), 1u);
}

TEST_F(SceneTest, DamagedCookedStreamIsRefused)
{
    std::vector<NxVec3> points = CubePoints();
    NxConvexMeshDesc desc;
    desc.numVertices = NxU32(points.size());
    desc.pointStrideBytes = 12;
    desc.points = points.data();
    desc.flags = NX_CF_COMPUTE_CONVEX;
    BytesStream stream;
    ASSERT_TRUE(NxCookConvexMesh(desc, stream));
    // The start of the stream stays intact and readBuffer supplies zeros for the lost tail, so the
    // refusal has to come from the loader's own checks.
    stream.bytes.resize(stream.bytes.size() - 8);
    EXPECT_EQ(sdk->createConvexMesh(stream), nullptr);
    BytesStream flat;
    // Four points with y = 0 span no volume, so there is no hull to build. The descriptor keeps
    // its stride and flags from above; only the count and the points change.
    std::vector<NxVec3> plane = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    desc.numVertices = 4;
    desc.points = plane.data();
    EXPECT_FALSE(NxCookConvexMesh(desc, flat));
}

// Too large for the simulation's floats: refused as infinities are.
TEST_F(SceneTest, AMeshWithAHugeVertexDoesNotCook)
{
    // 3e38 is still a finite float (the largest is about 3.4e38), but squaring it overflows, so a
    // test for infinite input alone would let this vertex through.
    std::vector<NxVec3> points = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {0, 0, 3e38f}};
    // A pyramid: two triangles for the square base and four sides up to the huge vertex, 18
    // indices in all.
    std::vector<NxU32> triangles = {0, 1, 2, 1, 3, 2, 0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};
    NxConvexMeshDesc convex;
    convex.numVertices = NxU32(points.size());
    convex.pointStrideBytes = sizeof(NxVec3);
    convex.points = points.data();
    convex.flags = NX_CF_COMPUTE_CONVEX;
    BytesStream hull;
    EXPECT_FALSE(NxCookConvexMesh(convex, hull));

    NxTriangleMeshDesc mesh;
    mesh.numVertices = NxU32(points.size());
    mesh.pointStrideBytes = sizeof(NxVec3);
    mesh.points = points.data();
    mesh.numTriangles = NxU32(triangles.size() / 3);
    mesh.triangleStrideBytes = 3 * sizeof(NxU32);
    mesh.triangles = triangles.data();
    BytesStream floor;
    EXPECT_FALSE(NxCookTriangleMesh(mesh, floor));
}

TEST_F(SceneTest, TriangleMeshFloorHoldsABall)
{
    std::vector<NxVec3> v = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // The winding makes both triangles face up: for 0, 2, 1 the edges (10, 0, 10) and (10, 0, 0)
    // have the cross product (0, 100, 0).
    std::vector<NxU32> t = {0, 2, 1, 0, 3, 2};
    NxTriangleMeshDesc desc;
    desc.numVertices = 4;
    desc.numTriangles = 2;
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 12;
    desc.points = v.data();
    desc.triangles = t.data();
    BytesStream stream;
    ASSERT_TRUE(NxCookTriangleMesh(desc, stream));
    NxTriangleMesh* mesh = sdk->createTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    NxTriangleMeshShapeDesc shape;
    shape.meshData = mesh;
    NxActorDesc ground;
    ground.shapes.push_back(&shape);
    ASSERT_NE(scene->createActor(ground), nullptr);
    NxBodyDesc body;
    // The body is the decisive change from the description that was accepted above; it would make
    // the mesh a moving actor.
    ground.body = &body;
    ground.density = 1;
    EXPECT_EQ(scene->createActor(ground), nullptr); // triangle meshes stand still
    NxActor* ball = Ball(NxVec3(0, 3, 0), 0.5f);
    Step(180);
    // The floor lies at y = 0, so a resting ball has its centre one radius above it.
    EXPECT_NEAR(ball->getGlobalPosition().y, 0.5f, 0.05f);
}
