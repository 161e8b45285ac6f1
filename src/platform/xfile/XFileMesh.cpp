/*
 * Builds the mesh in two stages. The first reads positions and faces, then the child objects,
 * checking counts and indices as it goes. The second relies on those checks: it walks the faces,
 * merges equal corners, cuts polygons into triangles and gathers them by material. Positions and
 * faces come first because the children are checked against how many there are.
 */
#include "platform/xfile/XFileMesh.h"

#include "platform/xfile/XValueCursor.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace xfile {
namespace {

struct Face {
    std::vector<std::uint32_t> corners;
};

bool Fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

// Reads a count and then that many x, y, z triples; a count of 4 leaves 12 floats in xyz. The room
// check comes before the resize so that a corrupt count fails instead of asking for a huge
// allocation.
bool ReadVectors(XValueCursor& c, std::uint32_t& count, std::vector<float>& xyz)
{
    if (!c.Dword(count) || !c.HasRoomFor(count, 3))
        return false;
    xyz.resize(std::size_t(count) * 3);
    for (float& v : xyz)
        if (!c.Float(v))
            return false;
    return true;
}

// DWORD nFaces; { DWORD n; DWORD index[n] } per face; every index below `limit`.
bool ReadFaces(XValueCursor& c, std::uint32_t limit, std::vector<Face>& faces)
{
    std::uint32_t count = 0;
    // A face takes at least four values, its corner count and three indices, which bounds the
    // count before memory is set aside.
    if (!c.Dword(count) || !c.HasRoomFor(count, 4))
        return false;
    faces.resize(count);
    for (Face& face : faces) {
        std::uint32_t n = 0;
        if (!c.Dword(n) || n < 3 || !c.HasRoomFor(n, 1))
            return false;
        face.corners.resize(n);
        for (std::uint32_t& index : face.corners)
            if (!c.Dword(index) || index >= limit)
                return false;
    }
    return true;
}

// Channels are clamped to 0..1 before scaling so that none can spill into its neighbour; 0.5 gives
// 127.5, which lround takes to 128.
D3DCOLOR PackColour(float r, float g, float b, float a)
{
    auto byte = [](float f) { return static_cast<unsigned>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return D3DCOLOR_ARGB(byte(a), byte(r), byte(g), byte(b));
}

} // namespace

// Empties out first, so after a failure it holds nothing of an older mesh but may hold part of
// this one.
bool BuildMesh(const XFileData& mesh, XMeshData& out, std::string* error)
{
    out = XMeshData{};
    XValueCursor c(mesh);
    std::uint32_t positionCount = 0;
    std::vector<float> positions;
    std::vector<Face> faces;
    if (!ReadVectors(c, positionCount, positions) || !ReadFaces(c, positionCount, faces))
        return Fail(error, "bad mesh vertices or faces");

    std::vector<float> normals;
    std::vector<Face> normalFaces;
    std::vector<float> texCoords;
    // Positions that no colour entry names stay opaque white.
    std::vector<D3DCOLOR> colours(positionCount, 0xFFFFFFFF);
    std::vector<std::uint32_t> faceMaterials;

    for (const XFileChild& child : mesh.children) {
        const XFileData* data = child.Get();
        // Embedded children and resolved references are read alike; an unresolved reference is
        // skipped and is not an error.
        if (!data)
            continue;
        XValueCursor d(*data);
        if (IsTemplate(*data, "MeshNormals")) {
            std::uint32_t normalCount = 0;
            if (!ReadVectors(d, normalCount, normals) || !ReadFaces(d, normalCount, normalFaces))
                return Fail(error, "bad mesh normals");
            // The vertex loop below uses the same face and corner number in both lists, so their
            // shapes must agree even though the indices differ.
            if (normalFaces.size() != faces.size())
                return Fail(error, "normal faces do not match the mesh faces");
            for (std::size_t i = 0; i < faces.size(); ++i)
                if (normalFaces[i].corners.size() != faces[i].corners.size())
                    return Fail(error, "normal face corners do not match the mesh faces");
            out.hasNormals = true;
        } else if (IsTemplate(*data, "MeshTextureCoords")) {
            std::uint32_t n = 0;
            if (!d.Dword(n) || n != positionCount || !d.HasRoomFor(n, 2))
                return Fail(error, "bad texture coordinates");
            texCoords.resize(std::size_t(n) * 2);
            for (float& v : texCoords)
                if (!d.Float(v))
                    return Fail(error, "bad texture coordinates");
            out.hasTexCoords = true;
        } else if (IsTemplate(*data, "MeshVertexColors")) {
            std::uint32_t n = 0;
            // Each entry is an index and four floats, hence five values. Entries may leave
            // positions out, and for a repeated index the last one stands.
            if (!d.Dword(n) || !d.HasRoomFor(n, 5))
                return Fail(error, "bad vertex colours");
            for (std::uint32_t i = 0; i < n; ++i) {
                std::uint32_t index = 0;
                float r = 0, g = 0, b = 0, a = 0;
                if (!d.Dword(index) || index >= positionCount || !d.Float(r) || !d.Float(g) || !d.Float(b) ||
                    !d.Float(a))
                    return Fail(error, "bad vertex colours");
                colours[index] = PackColour(r, g, b, a);
            }
            out.hasColors = true;
        } else if (IsTemplate(*data, "MeshMaterialList")) {
            std::uint32_t materialCount = 0, indexCount = 0;
            if (!d.Dword(materialCount) || !d.Dword(indexCount) || indexCount > faces.size() ||
                !d.HasRoomFor(indexCount, 1))
                return Fail(error, "bad material list");
            faceMaterials.resize(indexCount);
            for (std::uint32_t& m : faceMaterials)
                if (!d.Dword(m) || m >= materialCount)
                    return Fail(error, "material index out of range");
            out.materials.clear();
            for (const XFileChild& entry : data->children) {
                const XFileData* material = entry.Get();
                if (!material || !IsTemplate(*material, "Material"))
                    continue;
                XMaterial m;
                if (!ReadMaterial(*material, m))
                    return Fail(error, "bad material");
                out.materials.push_back(std::move(m));
            }
            // Together with the range check above, this makes each listed index a valid subset
            // number, which the grouping below uses unchecked.
            if (out.materials.size() != materialCount)
                return Fail(error, "material count does not match the materials");
        }
    }

    // Faces beyond the material list's indices keep the last listed material.
    const std::uint32_t subsetCount = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(out.materials.size()));
    std::vector<std::vector<std::uint32_t>> bySubset(subsetCount);
    std::unordered_map<std::uint64_t, std::uint32_t> vertexOf;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        std::uint32_t subset = 0;
        // With 5 faces and the indices 0, 1 the faces get materials 0, 1, 1, 1, 1; a single index
        // covers the whole mesh.
        if (!faceMaterials.empty())
            subset = faceMaterials[std::min(f, faceMaterials.size() - 1)];
        std::vector<std::uint32_t> corner(faces[f].corners.size());
        for (std::size_t k = 0; k < corner.size(); ++k) {
            const std::uint32_t p = faces[f].corners[k];
            const std::uint32_t n = out.hasNormals ? normalFaces[f].corners[k] : 0;
            // Position in the high half, normal in the low half, so corners share a vertex only if
            // both match. Colour and texture coordinates belong to the position and need no part
            // in the key.
            const std::uint64_t key = (std::uint64_t(p) << 32) | n;
            auto it = vertexOf.find(key);
            if (it == vertexOf.end()) {
                XMeshVertex v;
                v.x = positions[p * 3];
                v.y = positions[p * 3 + 1];
                v.z = positions[p * 3 + 2];
                if (out.hasNormals) {
                    v.nx = normals[std::size_t(n) * 3];
                    v.ny = normals[std::size_t(n) * 3 + 1];
                    v.nz = normals[std::size_t(n) * 3 + 2];
                }
                if (out.hasTexCoords) {
                    v.u = texCoords[std::size_t(p) * 2];
                    v.v = texCoords[std::size_t(p) * 2 + 1];
                }
                v.diffuse = colours[p];
                it = vertexOf.emplace(key, static_cast<std::uint32_t>(out.vertices.size())).first;
                out.vertices.push_back(v);
            }
            corner[k] = it->second;
        }
        // A fan around corner 0: corners 0, 1, 2, 3 give the triangles 0 1 2 and 0 2 3, so n
        // corners make n - 2 triangles.
        for (std::size_t k = 1; k + 1 < corner.size(); ++k) {
            bySubset[subset].push_back(corner[0]);
            bySubset[subset].push_back(corner[k]);
            bySubset[subset].push_back(corner[k + 1]);
        }
    }
    out.subsets.resize(subsetCount);
    for (std::uint32_t s = 0; s < subsetCount; ++s) {
        // After a first subset of 2 triangles indices.size() is 6, so the next one starts at 2. A
        // material without faces gets a count of 0.
        out.subsets[s].faceStart = static_cast<std::uint32_t>(out.indices.size() / 3);
        out.subsets[s].faceCount = static_cast<std::uint32_t>(bySubset[s].size() / 3);
        out.indices.insert(out.indices.end(), bySubset[s].begin(), bySubset[s].end());
    }
    return true;
}

} // namespace xfile
