#pragma once
// Builds a drawable triangle mesh from a Mesh data object, as the utility
// library's mesh-from-file-data loader does: polygons become triangle fans,
// every distinct (position, normal) corner becomes one vertex, and triangles
// are grouped by material so that subset i draws the faces of material i.
#include "platform/base/D3DTypes.h"
#include "platform/xfile/XFileData.h"
#include "platform/xfile/XFileTemplates.h"

#include <cstdint>
#include <string>
#include <vector>

namespace xfile {

struct XMeshVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    D3DCOLOR diffuse = 0xFFFFFFFF;
    float u = 0, v = 0;
};

struct XMeshSubset {
    std::uint32_t faceStart = 0; // in triangles
    std::uint32_t faceCount = 0;
};

struct XMeshData {
    std::vector<XMeshVertex> vertices;
    std::vector<std::uint32_t> indices; // three per triangle, grouped by subset
    std::vector<XMeshSubset> subsets;   // one per material (at least one)
    std::vector<XMaterial> materials;   // empty when the mesh has no material list
    bool hasNormals = false;
    bool hasTexCoords = false;
    bool hasColors = false;
};

// False (with a reason) when a count or index of the mesh or of its normals,
// texture coordinates, colours or material list disagrees with the data.
bool BuildMesh(const XFileData& mesh, XMeshData& out, std::string* error = nullptr);

} // namespace xfile
