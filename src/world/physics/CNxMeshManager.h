#pragma once
// A cache of physics meshes read from mesh files under "Data/NxMeshes/" and
// cooked on first use, keyed by lower-cased name. Mesh file (little-endian):
//   u32 vertex count V | V x (f32 x, y, z) | u32 triangle count T |
//   T x (u32 i0, i1, i2), present only when T is not 0.
// A file whose counts do not match its size, or whose indices pass V, is
// refused like a missing one.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/physics/NxPhysics.h"

class CNxMeshManager {
public:
    CNxMeshManager();
    // Frees the map without releasing the meshes.
    ~CNxMeshManager();

    NxConvexMesh* GetConvexMesh(NxPhysicsSDK* sdk, const char* name);
    NxConvexMesh* LoadConvexMesh(NxPhysicsSDK* sdk, const char* name);
    NxTriangleMesh* GetTriangleMesh(NxPhysicsSDK* sdk, const char* name);
    // Cooks the file's vertices and triangles into a triangle mesh.
    NxTriangleMesh* LoadTriangleMesh(NxPhysicsSDK* sdk, const char* name);
    // The cached name; "Error in parameters" for null, "NxMesh not found" for
    // a mesh this cache does not hold. Every mesh a cache cooked also keeps its
    // name itself (NxConvexMesh::getName), so a writer never loses it.
    std::string GetMeshName(const void* mesh) const;
    // Releases every cached mesh through the SDK and empties the map.
    void ReleaseAll(NxPhysicsSDK* sdk);

    void SetRootFolder(const std::string& folder) { m_root = folder; }
    const std::string& GetRootFolder() const { return m_root; }
    std::size_t GetCount() const { return m_meshes.size(); }
    // Cooks made so far (a cached name is cooked once).
    std::size_t GetCookCount() const { return m_cooks; }

    // Reads a mesh file's vertices and triangles; false when the file is
    // missing or malformed.
    static bool ReadMeshFile(const std::string& path, std::vector<NxVec3>& vertices, std::vector<NxU32>& triangles);
    // The same check on bytes in memory.
    static bool ParseMeshFile(const void* data, std::size_t size, std::vector<NxVec3>& vertices,
                              std::vector<NxU32>& triangles);

private:
    bool MeshPath(const char* name, std::string& key, std::string& path) const;

    std::string m_root;
    struct Entry {
        NxConvexMesh* convex = nullptr;
        NxTriangleMesh* triangle = nullptr;
    };
    std::map<std::string, Entry> m_meshes;
    std::size_t m_cooks = 0;
};

// The convex-mesh cache the shape readers use, and its twin for triangle meshes.
extern CNxMeshManager g_convexMeshManager;
extern CNxMeshManager g_triangleMeshManager;
