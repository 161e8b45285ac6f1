#pragma once
// Convex and triangle meshes, their descriptions and the cooking functions
// that turn a description into a stream the SDK creates a mesh from.
#include <string>
#include <vector>

#include "platform/physics/NxFlags.h"
#include "platform/physics/NxStream.h"

struct NxConvexMeshDesc {
    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    NxU32 pointStrideBytes = 0;
    NxU32 triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    NxU32 flags = 0; // NxConvexFlags

    void setToDefault() { *this = NxConvexMeshDesc(); }
    bool isValid() const;
};

struct NxTriangleMeshDesc {
    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    NxU32 pointStrideBytes = 0;
    NxU32 triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    NxU32 flags = 0; // NxMeshFlags

    void setToDefault() { *this = NxTriangleMeshDesc(); }
    bool isValid() const;
};

// A cooked convex hull: its points and its faces as triangles. Shared by the
// shapes of every scene of the SDK that created it.
class NxConvexMesh {
public:
    NxU32 getNbVertices() const { return NxU32(m_vertices.size()); }
    const std::vector<NxVec3>& getVertices() const { return m_vertices; }
    const std::vector<NxU32>& getTriangles() const { return m_triangles; }
    NxU32 getReferenceCount() const { return m_references; }
    // The name its cache gave it, kept so a saved shape never loses it.
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    // Volume, centroid and inertia about the centroid (unit density, mesh frame).
    NxReal getVolume() const { return m_volume; }
    const NxVec3& getCentroid() const { return m_centroid; }
    const NxMat33& getInertia() const { return m_inertia; }

    NxConvexMesh(std::vector<NxVec3> vertices, std::vector<NxU32> triangles);
    NxU32 m_references = 0; // shapes using it

private:
    std::vector<NxVec3> m_vertices;
    std::vector<NxU32> m_triangles;
    std::string m_name;
    NxReal m_volume = 0;
    NxVec3 m_centroid;
    NxMat33 m_inertia;
};

class NxTriangleMesh {
public:
    NxU32 getNbVertices() const { return NxU32(m_vertices.size()); }
    NxU32 getNbTriangles() const { return NxU32(m_triangles.size() / 3); }
    const std::vector<NxVec3>& getVertices() const { return m_vertices; }
    const std::vector<NxU32>& getTriangles() const { return m_triangles; }
    NxU32 getReferenceCount() const { return m_references; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }

    NxTriangleMesh(std::vector<NxVec3> vertices, std::vector<NxU32> triangles);
    NxU32 m_references = 0;

private:
    std::vector<NxVec3> m_vertices;
    std::vector<NxU32> m_triangles;
    std::string m_name;
};

class NxUserAllocator;
class NxUserOutputStream;

// Cooking. Init may be called any number of times; the cooker keeps no state.
bool NxInitCooking(NxUserAllocator* allocator = nullptr, NxUserOutputStream* output = nullptr);
void NxCloseCooking();
// With NX_CF_COMPUTE_CONVEX the hull is computed from the points alone.
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream);
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream);

// Most points a convex hull keeps, as the SDK limits hulls.
constexpr NxU32 NX_CONVEX_MAX_VERTICES = 256;
