// Cooking: convex hulls and triangle meshes into streams, and the SDK's
// creation of meshes from those streams. The cooked form is the layer's own:
//   u32 magic, u32 vertex count V, V x (3 f32), u32 triangle count T,
//   T x (3 u32 indices), u32 end marker.
#include <LinearMath/btConvexHullComputer.h>

#include <cstring>

#include "platform/physics/NxBackend.h"
#include "platform/physics/NxLimits.h"
#include "platform/physics/NxMeshDesc.h"
#include "platform/physics/NxPhysicsSDK.h"

namespace {

// Turns vertex and index arrays into a validated binary stream and builds mesh objects back from
// it. Cooking copies the caller's strided data into plain vectors, checks it, and writes only once
// everything has passed, so a refused mesh leaves the stream untouched. Creation reads the same
// fields in the same order and checks them again, since a stream may come from anywhere. The two
// mesh kinds share one layout and differ only in the leading magic, so a convex stream cannot be
// loaded as a triangle mesh.
constexpr NxU32 kConvexMagic = 0x58564351;   // "QCVX"
constexpr NxU32 kTriangleMagic = 0x49525451; // "QTRI"
constexpr NxU32 kEndMarker = 0x444E4551;     // "QEND"
// Upper bounds applied to the counts found in a stream, before memory is sized from them.
constexpr NxU32 kMaxVertices = 1u << 20;
constexpr NxU32 kMaxTriangles = 1u << 21;

std::vector<NxVec3> readPoints(const void* points, NxU32 count, NxU32 stride)
{
    std::vector<NxVec3> out(count);
    const unsigned char* p = static_cast<const unsigned char*>(points);
    // The stride lets positions sit inside larger vertex records, and memcpy avoids any alignment
    // demand on them. The offset is widened to size_t before multiplying so that a large count
    // times stride does not wrap at 32 bits.
    for (NxU32 i = 0; i < count; ++i)
        std::memcpy(&out[i], p + std::size_t(i) * stride, sizeof(NxVec3));
    return out;
}

bool allSane(const std::vector<NxVec3>& points)
{
    for (const NxVec3& p : points)
        if (!NxIsSaneExtent(p))
            return false;
    return true;
}

// Widens 16-bit indices to 32 bits. With a stride of 6, corner 1 of triangle 2 is read at byte 2 *
// 6 + 1 * 2 = 14. On false, out is only partly filled.
bool readTriangles(const void* triangles, NxU32 count, NxU32 stride, bool sixteenBit, NxU32 vertexCount,
                   std::vector<NxU32>& out)
{
    const unsigned char* p = static_cast<const unsigned char*>(triangles);
    out.resize(std::size_t(count) * 3);
    for (NxU32 t = 0; t < count; ++t) {
        for (int k = 0; k < 3; ++k) {
            NxU32 index;
            if (sixteenBit) {
                NxU16 v;
                std::memcpy(&v, p + std::size_t(t) * stride + k * 2, 2);
                index = v;
            } else {
                std::memcpy(&index, p + std::size_t(t) * stride + k * 4, 4);
            }
            if (index >= vertexCount)
                return false;
            out[std::size_t(t) * 3 + k] = index;
        }
    }
    return true;
}

void writeMesh(NxStream& stream, NxU32 magic, const std::vector<NxVec3>& vertices, const std::vector<NxU32>& triangles)
{
    stream.storeDword(magic);
    stream.storeDword(NxU32(vertices.size()));
    for (const NxVec3& v : vertices)
        stream.storeFloat(v.x).storeFloat(v.y).storeFloat(v.z);
    stream.storeDword(NxU32(triangles.size() / 3));
    for (NxU32 i : triangles)
        stream.storeDword(i);
    stream.storeDword(kEndMarker);
}

// On false the vectors may hold partial data, so callers must discard them.
bool readMesh(const NxStream& stream, NxU32 magic, std::vector<NxVec3>& vertices, std::vector<NxU32>& triangles)
{
    if (stream.readDword() != magic)
        return false;
    NxU32 v = stream.readDword();
    if (v < 3 || v > kMaxVertices)
        return false;
    vertices.resize(v);
    for (NxVec3& p : vertices) {
        p.x = stream.readFloat();
        p.y = stream.readFloat();
        p.z = stream.readFloat();
        if (!NxIsSaneExtent(p))
            return false;
    }
    NxU32 t = stream.readDword();
    if (t > kMaxTriangles)
        return false;
    triangles.resize(std::size_t(t) * 3);
    for (NxU32& i : triangles) {
        i = stream.readDword();
        // Later code can index the vertices without a range test because of this check.
        if (i >= v)
            return false;
    }
    // A stream that is cut short or out of step with the layout is caught here even if its counts
    // looked plausible.
    return stream.readDword() == kEndMarker;
}

} // namespace

bool NxInitCooking(NxUserAllocator*, NxUserOutputStream*)
{
    return true;
}

void NxCloseCooking()
{
}

bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream)
{
    if (!desc.isValid())
        return false;
    std::vector<NxVec3> points = readPoints(desc.points, desc.numVertices, desc.pointStrideBytes);
    if (!allSane(points))
        return false;
    // The hull of the points; given triangles are not trusted to be convex.
    btConvexHullComputer hull;
    hull.compute(&points[0].x, sizeof(NxVec3), int(points.size()), 0, 0);
    // Flat or collinear points enclose no volume; a tetrahedron, with 4 vertices and 4 faces, is
    // the least accepted.
    if (hull.vertices.size() < 4 || hull.faces.size() < 4)
        return false;
    // The hull numbers its vertices itself, so the indices below refer to this list, not to
    // desc.points.
    std::vector<NxVec3> vertices;
    for (int i = 0; i < hull.vertices.size(); ++i)
        vertices.push_back(toNx(hull.vertices[i]));
    std::vector<NxU32> triangles;
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        NxU32 a = NxU32(first->getSourceVertex());
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        NxU32 b = NxU32(e->getSourceVertex());
        // Hull faces may have more than three corners, so each is split into a fan around its
        // first one: corners 0, 1, 2, 3 give (0, 1, 2) and (0, 2, 3).
        for (e = e->getNextEdgeOfFace(); e != first; e = e->getNextEdgeOfFace()) {
            NxU32 c = NxU32(e->getSourceVertex());
            triangles.insert(triangles.end(), {a, b, c});
            b = c;
        }
    }
    // Swapping two corners reverses the winding, and with it the side the normal points to.
    if (desc.flags & NX_CF_FLIPNORMALS)
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
            std::swap(triangles[t + 1], triangles[t + 2]);
    writeMesh(stream, kConvexMagic, vertices, triangles);
    return true;
}

bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream)
{
    if (!desc.isValid())
        return false;
    std::vector<NxVec3> points = readPoints(desc.points, desc.numVertices, desc.pointStrideBytes);
    if (!allSane(points))
        return false;
    std::vector<NxU32> triangles;
    if (!readTriangles(desc.triangles, desc.numTriangles, desc.triangleStrideBytes,
                       (desc.flags & NX_MF_16_BIT_INDICES) != 0, desc.numVertices, triangles))
        return false;
    if (desc.flags & NX_MF_FLIPNORMALS)
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
            std::swap(triangles[t + 1], triangles[t + 2]);
    // Unlike the convex case, vertices and triangles keep the caller's order.
    writeMesh(stream, kTriangleMagic, points, triangles);
    return true;
}

NxConvexMesh* NxPhysicsSDK::createConvexMesh(const NxStream& stream)
{
    std::vector<NxVec3> vertices;
    std::vector<NxU32> triangles;
    // Twelve indices are four triangles, the fewest that can close a solid.
    if (!readMesh(stream, kConvexMagic, vertices, triangles) || triangles.size() < 12)
        return nullptr;
    // The SDK object owns the mesh; the returned pointer is not for the caller to delete.
    m_convexMeshes.push_back(std::make_unique<NxConvexMesh>(std::move(vertices), std::move(triangles)));
    return m_convexMeshes.back().get();
}

NxTriangleMesh* NxPhysicsSDK::createTriangleMesh(const NxStream& stream)
{
    std::vector<NxVec3> vertices;
    std::vector<NxU32> triangles;
    if (!readMesh(stream, kTriangleMagic, vertices, triangles) || triangles.empty())
        return nullptr;
    m_triangleMeshes.push_back(std::make_unique<NxTriangleMesh>(std::move(vertices), std::move(triangles)));
    return m_triangleMeshes.back().get();
}
