/*
 * Turns mesh files into PhysX collision meshes and keeps them by lower-case name, so that a
 * repeated request gets the same mesh. A Get method looks in the cache and falls back to its Load
 * method, which checks the path, parses the file, cooks the data into a memory stream and creates
 * the mesh from that stream. A failure at any step returns null and stores nothing, so the next
 * request tries again. The destructor releases no meshes: ReleaseAll has to run while the SDK
 * still exists.
 */
#include "world/physics/CNxMeshManager.h"
#include "foundation/GlobalOrder.h"

#include <cmath>

#include "foundation/StringUtils.h"
#include "platform/runtime/BinaryIO.h"
#include "platform/runtime/FileSystem.h"
#include "world/physics/NxMemoryDualStream.h"

CNxMeshManager g_convexMeshManager QVX_GLOBAL_ORDER(MeshCaches);
CNxMeshManager g_triangleMeshManager QVX_GLOBAL_ORDER(MeshCaches);

namespace {

constexpr std::size_t kMaxPath = 259;
// 64 MiB, or 67,108,864 bytes; the limit is handed to the file reader.
constexpr std::size_t kMaxMeshFile = std::size_t(64) << 20;

} // namespace

CNxMeshManager::CNxMeshManager() : m_root("Data/NxMeshes/") {}

CNxMeshManager::~CNxMeshManager() = default;

bool CNxMeshManager::MeshPath(const char* name, std::string& key, std::string& path) const
{
    if (!name)
        return false;
    AssignLowerCase(name, key);
    // A name may not climb out of the mesh folder, and the whole path keeps
    // within the buffer the game's paths are made in.
    if (key.empty() || !qvx::IsSafeRelativePath(key))
        return false;
    path = m_root + key;
    // The root set by the constructor has 14 characters, which leaves 245 for the name.
    return path.size() <= kMaxPath;
}

// The layout is a vertex count, three floats per vertex, a triangle count and three indices per
// triangle: 8 vertices and 12 triangles take 4 + 96 + 4 + 144 = 248 bytes. On failure the output
// vectors may be partly filled, so the caller must not use them.
bool CNxMeshManager::ParseMeshFile(const void* data, std::size_t size, std::vector<NxVec3>& vertices,
                                   std::vector<NxU32>& triangles)
{
    qvx::BinaryReader in(data, size);
    // The count is checked against the data before the resize, so a damaged file cannot ask for a
    // huge allocation.
    std::uint32_t v = 0, t = 0;
    if (!in.ReadU32(v) || !in.Fits(v, 12))
        return false;
    vertices.resize(v);
    for (NxVec3& p : vertices)
        if (!in.ReadF32(p.x) || !in.ReadF32(p.y) || !in.ReadF32(p.z) || !std::isfinite(p.x) || !std::isfinite(p.y) ||
            !std::isfinite(p.z))
            return false;
    if (!in.ReadU32(t) || !in.Fits(t, 12))
        return false;
    triangles.resize(std::size_t(t) * 3);
    // Each index must name a vertex that was read; with no vertices, any triangle fails.
    for (NxU32& i : triangles)
        if (!in.ReadU32(i) || i >= v)
            return false;
    return true;
}

bool CNxMeshManager::ReadMeshFile(const std::string& path, std::vector<NxVec3>& vertices, std::vector<NxU32>& triangles)
{
    std::vector<std::uint8_t> bytes;
    if (!qvx::ReadWholeFile(path, bytes, kMaxMeshFile))
        return false;
    return ParseMeshFile(bytes.data(), bytes.size(), vertices, triangles);
}

NxConvexMesh* CNxMeshManager::GetConvexMesh(NxPhysicsSDK* sdk, const char* name)
{
    if (!sdk || !name)
        return nullptr;
    // An entry may hold only the other kind of mesh, so finding the name is not enough.
    auto it = m_meshes.find(ToLowerCase(name));
    if (it != m_meshes.end() && it->second.convex)
        return it->second.convex;
    return LoadConvexMesh(sdk, name);
}

NxConvexMesh* CNxMeshManager::LoadConvexMesh(NxPhysicsSDK* sdk, const char* name)
{
    std::string key, path;
    if (!sdk || !MeshPath(name, key, path))
        return nullptr;
    std::vector<NxVec3> vertices;
    std::vector<NxU32> triangles;
    if (!ReadMeshFile(path, vertices, triangles))
        return nullptr;
    NxInitCooking(nullptr, nullptr);
    // The hull comes from the points alone; the file's triangles are not used.
    NxConvexMeshDesc desc;
    // The descriptor only points into the vector, which must live until cooking is done.
    desc.numVertices = NxU32(vertices.size());
    desc.pointStrideBytes = 12;
    desc.points = vertices.data();
    desc.numTriangles = 0;
    desc.flags = NX_CF_COMPUTE_CONVEX;
    NxMemoryDualStream stream;
    // Counts attempts, including those that fail to cook.
    ++m_cooks;
    if (!NxCookConvexMesh(desc, stream))
        return nullptr;
    NxConvexMesh* mesh = sdk->createConvexMesh(stream);
    if (!mesh)
        return nullptr;
    mesh->setName(key);
    // Creates the entry or fills the free half of one that already holds a triangle mesh.
    m_meshes[key].convex = mesh;
    return mesh;
}

NxTriangleMesh* CNxMeshManager::GetTriangleMesh(NxPhysicsSDK* sdk, const char* name)
{
    if (!sdk || !name)
        return nullptr;
    auto it = m_meshes.find(ToLowerCase(name));
    if (it != m_meshes.end() && it->second.triangle)
        return it->second.triangle;
    return LoadTriangleMesh(sdk, name);
}

NxTriangleMesh* CNxMeshManager::LoadTriangleMesh(NxPhysicsSDK* sdk, const char* name)
{
    std::string key, path;
    if (!sdk || !MeshPath(name, key, path))
        return nullptr;
    std::vector<NxVec3> vertices;
    std::vector<NxU32> triangles;
    // Unlike a convex hull, this mesh is made of the file's triangles, so a file without them is
    // refused.
    if (!ReadMeshFile(path, vertices, triangles) || triangles.empty())
        return nullptr;
    NxInitCooking(nullptr, nullptr);
    NxTriangleMeshDesc desc;
    desc.numVertices = NxU32(vertices.size());
    // The vector holds single indices, three per triangle: 36 indices make 12 triangles.
    desc.numTriangles = NxU32(triangles.size() / 3);
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 12;
    desc.points = vertices.data();
    desc.triangles = triangles.data();
    NxMemoryDualStream stream;
    ++m_cooks;
    if (!NxCookTriangleMesh(desc, stream))
        return nullptr;
    NxTriangleMesh* mesh = sdk->createTriangleMesh(stream);
    if (!mesh)
        return nullptr;
    mesh->setName(key);
    m_meshes[key].triangle = mesh;
    return mesh;
}

// Searches by address through both kinds. Failures come back as message text, so an empty result
// does not mark them.
std::string CNxMeshManager::GetMeshName(const void* mesh) const
{
    if (!mesh)
        return "Error in parameters";
    for (const auto& [name, entry] : m_meshes)
        if (entry.convex == mesh || entry.triangle == mesh)
            return name;
    return "NxMesh not found";
}

// Every pointer handed out earlier is invalid afterwards, so shapes built on these meshes must be
// gone first. Without an SDK the cache is kept as it is.
void CNxMeshManager::ReleaseAll(NxPhysicsSDK* sdk)
{
    if (!sdk)
        return;
    for (auto& [name, entry] : m_meshes) {
        if (entry.convex)
            sdk->releaseConvexMesh(*entry.convex);
        if (entry.triangle)
            sdk->releaseTriangleMesh(*entry.triangle);
    }
    m_meshes.clear();
}
