// Feeds arbitrary bytes to the physics-mesh file reader, cooks what it
// accepts, and hands the raw bytes to the SDK as a cooked stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/physics/CNxMeshManager.h"
#include "world/physics/NxMemoryDualStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    std::vector<NxVec3> vertices;
    std::vector<NxU32> triangles;
    if (CNxMeshManager::ParseMeshFile(data, size, vertices, triangles) && vertices.size() <= 4096) {
        NxConvexMeshDesc convex;
        convex.numVertices = NxU32(vertices.size());
        convex.pointStrideBytes = 12;
        convex.points = vertices.data();
        convex.flags = NX_CF_COMPUTE_CONVEX;
        NxMemoryDualStream cooked;
        if (NxCookConvexMesh(convex, cooked))
            if (NxConvexMesh* mesh = sdk->createConvexMesh(cooked))
                sdk->releaseConvexMesh(*mesh);
        if (!triangles.empty()) {
            NxTriangleMeshDesc tri;
            tri.numVertices = NxU32(vertices.size());
            tri.numTriangles = NxU32(triangles.size() / 3);
            tri.pointStrideBytes = 12;
            tri.triangleStrideBytes = 12;
            tri.points = vertices.data();
            tri.triangles = triangles.data();
            NxMemoryDualStream mesh;
            if (NxCookTriangleMesh(tri, mesh))
                if (NxTriangleMesh* made = sdk->createTriangleMesh(mesh))
                    sdk->releaseTriangleMesh(*made);
        }
    }
    // The same bytes as a cooked stream: refused or read, never past the end.
    NxMemoryDualStream raw;
    raw.storeBuffer(data, NxU32(size));
    if (NxConvexMesh* mesh = sdk->createConvexMesh(raw))
        sdk->releaseConvexMesh(*mesh);
    NxMemoryDualStream raw2;
    raw2.storeBuffer(data, NxU32(size));
    if (NxTriangleMesh* mesh = sdk->createTriangleMesh(raw2))
        sdk->releaseTriangleMesh(*mesh);
    return 0;
}
