// Shapes and their Bullet geometry.
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "platform/physics/NxBackend.h"
#include "platform/physics/NxMeshDesc.h"

namespace {

// Convex hulls carry a thin rounding margin; the hull is shrunk by it so the
// rounded surface lies on the cooked points.
constexpr btScalar kConvexMargin = 0.01f;

// Builds the Bullet hull for a cooked mesh. addPoint copies each point into the hull, so the
// result doesn't point into the mesh's vertex array.
std::unique_ptr<btCollisionShape> makeConvex(const NxConvexMesh& mesh)
{
    auto hull = std::make_unique<btConvexHullShape>();
    const std::vector<NxVec3>& v = mesh.getVertices();
    NxVec3 c = mesh.getCentroid();
    for (const NxVec3& p : v) {
        // Pull each point towards the centre by the margin so the rounded hull
        // matches the cooked one.
        NxVec3 d = p - c;
        NxReal len = d.magnitude();
        // Points no further than twice the margin from the centroid stay where they are, which
        // also keeps len away from zero in the division. With the 0.01 margin, a point 1.0 away
        // moves to 0.99, while one 0.015 away is left alone.
        NxVec3 q = len > 2 * kConvexMargin ? c + d * ((len - kConvexMargin) / len) : p;
        hull->addPoint(toBt(q), false);
    }
    // The points were added with the bounds update turned off, so the box has to be computed once
    // here, after the last of them.
    hull->recalcLocalAabb();
    hull->setMargin(kConvexMargin);
    return hull;
}

} // namespace

// Copies the common settings and creates the probe, but leaves backend().shape empty. The derived
// constructor must fill it and attach it to the probe before anything asks for bounds.
NxShape::NxShape(NxActor& actor, const NxShapeDesc& desc)
    : m_actor(&actor), m_type(desc.getType()), m_localPose(desc.localPose), m_flags(desc.shapeFlags),
      m_group(desc.group), m_material(desc.materialIndex), m_mass(desc.mass), m_density(desc.density),
      m_skinWidth(desc.skinWidth), m_groupsMask(desc.groupsMask), m_backend(std::make_unique<NxShapeBackend>())
{
    userData = desc.userData;
    setName(desc.name);
    m_backend->probe = std::make_unique<btCollisionObject>();
}

// Defined here and not in the header because the unique_ptr needs the full NxShapeBackend type to
// delete it.
NxShape::~NxShape() = default;

void NxShape::setName(const char* name)
{
    // Null and "" are kept apart: after setName(nullptr) getName returns null, after setName("")
    // it returns an empty string.
    m_hasName = name != nullptr;
    m_name = name ? name : "";
}

void NxShape::setGroup(NxCollisionGroup group)
{
    // Groups run from 0 to 31. A larger value is ignored without any report, and an unchanged one
    // doesn't disturb the actor.
    if (group >= 32 || group == m_group)
        return;
    m_group = group;
    m_actor->shapesChanged();
}

// Stores any flag change, but tells the actor only when the shape starts or stops being a trigger
// or having collision disabled. Other flags are just remembered.
void NxShape::setFlag(NxShapeFlag flag, bool value)
{
    NxU32 flags = value ? (m_flags | flag) : (m_flags & ~NxU32(flag));
    if (flags == m_flags)
        return;
    // Both old states have to be read before m_flags is overwritten, or the comparison below would
    // never see a change.
    bool wasTrigger = isTrigger();
    bool wasDisabled = (m_flags & NX_SF_DISABLE_COLLISION) != 0;
    m_flags = flags;
    if (wasTrigger != isTrigger() || wasDisabled != ((m_flags & NX_SF_DISABLE_COLLISION) != 0))
        m_actor->shapesChanged();
}

void NxShape::setLocalPose(const NxMat34& pose)
{
    // The pose is relative to the actor. The actor is notified even when the new pose equals the
    // old one, so repeated calls aren't free.
    m_localPose = pose;
    m_actor->shapesChanged();
}

void NxShape::setLocalPosition(const NxVec3& position)
{
    m_localPose.t = position;
    m_actor->shapesChanged();
}

void NxShape::setLocalOrientation(const NxMat33& orientation)
{
    m_localPose.M = orientation;
    m_actor->shapesChanged();
}

NxMat34 NxShape::getGlobalPose() const
{
    // Composed on each call and not cached, so it follows the actor as it moves. The local pose
    // applies first, then the actor's.
    return m_actor->getGlobalPose() * m_localPose;
}

void NxShape::getWorldBounds(NxBounds3& bounds) const
{
    btVector3 lo, hi;
    // Bullet returns an axis-aligned box for the posed shape, so a rotated box gets larger bounds
    // than its own size. For a plane the limits are Bullet's very large values, not a tight box.
    m_backend->shape->getAabb(toBt(getGlobalPose()), lo, hi);
    bounds.min = toNx(lo);
    bounds.max = toNx(hi);
}

// Must follow every replacement of backend().shape. The probe holds a raw pointer, which dangles
// from the moment the old shape is freed until it is set again here. The actor is told last, when
// probe and user pointer are already consistent.
void NxShape::geometryChanged()
{
    m_backend->probe->setCollisionShape(m_backend->shape.get());
    m_backend->shape->setUserPointer(this);
    m_actor->shapeResized(*this);
}

// Writes the part of the descriptor common to all shapes; each saveToDesc calls it and then adds
// its own geometry.
void NxShape::fillDesc(NxShapeDesc& desc) const
{
    desc.localPose = m_localPose;
    desc.shapeFlags = m_flags;
    desc.group = m_group;
    desc.materialIndex = m_material;
    desc.mass = m_mass;
    desc.density = m_density;
    desc.skinWidth = m_skinWidth;
    desc.userData = userData;
    // Lends the shape's own string, so the pointer is good only until the next setName or the end
    // of the shape.
    desc.name = getName();
    desc.groupsMask = m_groupsMask;
}

// --- plane -----------------------------------------------------------------

NxPlaneShape::NxPlaneShape(NxActor& actor, const NxPlaneShapeDesc& desc)
    : NxShape(actor, desc), m_normal(desc.normal), m_d(desc.d)
{
    // Only the normal is scaled, not d, so d counts as the distance along the unit normal: (0, 2,
    // 0) with d = 3 gives the plane y = 3.
    m_normal.normalize();
    backend().shape = std::make_unique<btStaticPlaneShape>(toBt(m_normal), m_d);
    // Attached directly and not through geometryChanged, which would also report a resize to the
    // actor while the shape is still being constructed. The other constructors do the same.
    backend().probe->setCollisionShape(backend().shape.get());
    backend().shape->setUserPointer(this);
}

void NxPlaneShape::setPlane(const NxVec3& normal, NxReal d)
{
    // A zero normal has no direction to normalize, so the call is dropped and the old plane stays.
    if (normal.magnitudeSquared() <= 0)
        return;
    m_normal = normal;
    m_normal.normalize();
    m_d = d;
    backend().shape = std::make_unique<btStaticPlaneShape>(toBt(m_normal), m_d);
    geometryChanged();
}

void NxPlaneShape::saveToDesc(NxPlaneShapeDesc& desc) const
{
    fillDesc(desc);
    desc.normal = m_normal;
    desc.d = m_d;
}

// --- sphere ----------------------------------------------------------------

NxSphereShape::NxSphereShape(NxActor& actor, const NxSphereShapeDesc& desc) : NxShape(actor, desc), m_radius(desc.radius)
{
    backend().shape = std::make_unique<btSphereShape>(m_radius);
    backend().probe->setCollisionShape(backend().shape.get());
    backend().shape->setUserPointer(this);
}

void NxSphereShape::setRadius(NxReal radius)
{
    // Written as !(radius > 0) so that NaN is rejected along with zero and negative values.
    if (!(radius > 0) || radius == m_radius)
        return;
    m_radius = radius;
    // The sphere is resized in place, so its address stays the same; geometryChanged is still
    // needed to let the actor know.
    static_cast<btSphereShape&>(*backend().shape).setUnscaledRadius(radius);
    geometryChanged();
}

NxReal NxSphereShape::getVolume() const
{
    return 4.0f / 3.0f * NxPi * m_radius * m_radius * m_radius;
}

void NxSphereShape::saveToDesc(NxSphereShapeDesc& desc) const
{
    fillDesc(desc);
    desc.radius = m_radius;
}

// --- box -------------------------------------------------------------------

NxBoxShape::NxBoxShape(NxActor& actor, const NxBoxShapeDesc& desc) : NxShape(actor, desc), m_dimensions(desc.dimensions)
{
    backend().shape = std::make_unique<btBoxShape>(toBt(m_dimensions));
    backend().probe->setCollisionShape(backend().shape.get());
    backend().shape->setUserPointer(this);
}

void NxBoxShape::setDimensions(const NxVec3& halfExtents)
{
    // All three half extents must be positive; one bad or NaN component rejects the whole call and
    // keeps the old box.
    if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0))
        return;
    m_dimensions = halfExtents;
    // The assignment frees the old box while the probe still points to it, so nothing may use the
    // probe before geometryChanged has run.
    backend().shape = std::make_unique<btBoxShape>(toBt(m_dimensions));
    geometryChanged();
}

NxReal NxBoxShape::getVolume() const
{
    // The dimensions are half extents, hence the factor 2 * 2 * 2. Half extents (1, 0.5, 0.25)
    // give a volume of 1.
    return 8 * m_dimensions.x * m_dimensions.y * m_dimensions.z;
}

void NxBoxShape::saveToDesc(NxBoxShapeDesc& desc) const
{
    fillDesc(desc);
    desc.dimensions = m_dimensions;
}

// --- capsule ---------------------------------------------------------------

NxCapsuleShape::NxCapsuleShape(NxActor& actor, const NxCapsuleShapeDesc& desc)
    : NxShape(actor, desc), m_radius(desc.radius), m_height(desc.height), m_capsuleFlags(desc.flags)
{
    // Bullet's capsule lies along its local Y axis, and the height is that of the cylinder alone,
    // so the full length is height + 2 * radius.
    backend().shape = std::make_unique<btCapsuleShape>(m_radius, m_height);
    backend().probe->setCollisionShape(backend().shape.get());
    backend().shape->setUserPointer(this);
}

void NxCapsuleShape::setDimensions(NxReal radius, NxReal height)
{
    // A height of zero is allowed and leaves a plain sphere; a radius of zero is not.
    if (!(radius > 0) || !(height >= 0))
        return;
    m_radius = radius;
    m_height = height;
    backend().shape = std::make_unique<btCapsuleShape>(m_radius, m_height);
    geometryChanged();
}

NxReal NxCapsuleShape::getVolume() const
{
    // Cylinder plus the two caps, which together make one sphere. Radius 1 and height 2 give about
    // 6.28 + 4.19 = 10.47.
    return NxPi * m_radius * m_radius * m_height + 4.0f / 3.0f * NxPi * m_radius * m_radius * m_radius;
}

void NxCapsuleShape::saveToDesc(NxCapsuleShapeDesc& desc) const
{
    fillDesc(desc);
    desc.radius = m_radius;
    desc.height = m_height;
    desc.flags = m_capsuleFlags;
}

// --- convex ----------------------------------------------------------------

NxConvexShape::NxConvexShape(NxActor& actor, const NxConvexShapeDesc& desc)
    : NxShape(actor, desc), m_mesh(desc.meshData), m_meshFlags(desc.meshFlags)
{
    // Counts this shape as a user of the mesh for its whole lifetime; the destructor takes the
    // count back. Reaching zero frees nothing here.
    ++m_mesh->m_references;
    backend().shape = makeConvex(*m_mesh);
    backend().probe->setCollisionShape(backend().shape.get());
    backend().shape->setUserPointer(this);
}

NxConvexShape::~NxConvexShape()
{
    --m_mesh->m_references;
}

NxReal NxConvexShape::getVolume() const
{
    // Taken from the cooked mesh, so the inward pull of the points in makeConvex doesn't reduce
    // it.
    return m_mesh->getVolume();
}

void NxConvexShape::saveToDesc(NxConvexShapeDesc& desc) const
{
    fillDesc(desc);
    desc.meshData = m_mesh;
    desc.meshFlags = m_meshFlags;
}

// --- triangle mesh ---------------------------------------------------------

NxTriangleMeshShape::NxTriangleMeshShape(NxActor& actor, const NxTriangleMeshShapeDesc& desc)
    : NxShape(actor, desc), m_mesh(desc.meshData), m_meshFlags(desc.meshFlags)
{
    ++m_mesh->m_references;
    NxShapeBackend& b = backend();
    // Indices are copied as int into the backend, which keeps them alive for Bullet. The copy must
    // be complete before data() is taken below, since growing the vector can move its storage.
    for (NxU32 i : m_mesh->getTriangles())
        b.indices.push_back(int(i));
    btIndexedMesh part;
    part.m_numTriangles = int(m_mesh->getNbTriangles());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(b.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(m_mesh->getNbVertices());
    // Vertices aren't copied: Bullet reads them straight from the mesh, which therefore has to
    // outlive this shape and keep its vertex array in place.
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_mesh->getVertices().data());
    part.m_vertexStride = sizeof(NxVec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    b.mesh = std::make_unique<btTriangleIndexVertexArray>();
    b.mesh->addIndexedMesh(part, PHY_INTEGER);
    // The constructor builds the bounding volume tree from the triangles, so b.mesh must already
    // hold them. The true asks for quantized, more compact tree nodes.
    b.shape = std::make_unique<btBvhTriangleMeshShape>(b.mesh.get(), true);
    b.probe->setCollisionShape(b.shape.get());
    b.shape->setUserPointer(this);
}

NxTriangleMeshShape::~NxTriangleMeshShape()
{
    // Releases the Bullet shape while the mesh is still counted as in use. Left to the base
    // destructor, it would go only after the count had dropped, though it refers to the mesh's
    // vertices.
    backend().shape.reset();
    --m_mesh->m_references;
}

void NxTriangleMeshShape::saveToDesc(NxTriangleMeshShapeDesc& desc) const
{
    fillDesc(desc);
    desc.meshData = m_mesh;
    desc.meshFlags = m_meshFlags;
}

// --- mass properties -------------------------------------------------------

bool NxShapeMassProperties(const NxShape& shape, NxReal density, NxReal& mass, NxVec3& centre, NxMat33& inertia)
{
    NxReal volume = shape.getVolume();
    // Planes and triangle meshes report a volume of 0 and leave here, with the outputs untouched.
    if (!(volume > 0))
        return false;
    mass = volume * density;
    NxMat33 local; // about the shape's centre, in shape axes
    NxVec3 localCentre;
    switch (shape.getType()) {
    case NX_SHAPE_SPHERE: {
        // The cast is needed only because the isSphere family is non-const; nothing is modified
        // through it.
        NxReal r = const_cast<NxShape&>(shape).isSphere()->getRadius();
        local.diagonal(NxVec3(0.4f * mass * r * r));
        break;
    }
    case NX_SHAPE_BOX: {
        NxVec3 d = const_cast<NxShape&>(shape).isBox()->getDimensions();
        // With half extents the solid box formula divides by 3 instead of 12. Half extents (1, 2,
        // 3) and mass 3 give (13, 10, 5).
        local.diagonal(NxVec3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y) * (mass / 3));
        break;
    }
    case NX_SHAPE_CAPSULE: {
        NxCapsuleShape* c = const_cast<NxShape&>(shape).isCapsule();
        NxReal r = c->getRadius(), h = c->getHeight();
        NxReal cyl = NxPi * r * r * h * density;
        // What the cylinder doesn't weigh belongs to the two caps, treated together as one sphere.
        NxReal sph = mass - cyl;
        NxReal axial = cyl * r * r * 0.5f + sph * 0.4f * r * r;
        // The caps sit away from the middle, so they need a parallel-axis shift. A hemisphere's
        // centroid lies 3r/8 beyond its flat face, which yields the h * h / 4 and 3hr / 8 terms.
        // With h = 0 this falls back to the sphere's 0.4 * m * r * r.
        NxReal side = cyl * (3 * r * r + h * h) / 12 + sph * (0.4f * r * r + h * h * 0.25f + 0.375f * h * r);
        // The axial value goes in the Y slot to match the axis of Bullet's capsule.
        local.diagonal(NxVec3(side, axial, side));
        break;
    }
    case NX_SHAPE_CONVEX: {
        const NxConvexMesh& m = const_cast<NxShape&>(shape).isConvexMesh()->getConvexMesh();
        // The mesh stores its inertia for density 1, so scaling by density is enough.
        local = m.getInertia();
        for (auto& row : local.m)
            for (NxReal& v : row)
                v *= density;
        localCentre = m.getCentroid();
        break;
    }
    default:
        return false;
    }
    const NxMat34& pose = shape.getLocalPose();
    centre = pose * localCentre;
    // Only the rotation enters: R * I * R^T turns the axes, and the translation is already carried
    // by centre.
    inertia = pose.M * local * pose.M.getTransposed();
    return true;
}

// --- meshes ----------------------------------------------------------------

NxConvexMesh::NxConvexMesh(std::vector<NxVec3> vertices, std::vector<NxU32> triangles)
    : m_vertices(std::move(vertices)), m_triangles(std::move(triangles))
{
    // Volume, centroid and inertia by summing the tetrahedra from the origin
    // to each face.
    double vol = 0, cx = 0, cy = 0, cz = 0;
    double xx = 0, yy = 0, zz = 0, xy = 0, yz = 0, zx = 0;
    // The t + 2 test skips an incomplete last triple and copes with an empty list. The indices
    // themselves aren't range-checked.
    for (std::size_t t = 0; t + 2 < m_triangles.size(); t += 3) {
        const NxVec3& a = m_vertices[m_triangles[t]];
        const NxVec3& b = m_vertices[m_triangles[t + 1]];
        const NxVec3& c = m_vertices[m_triangles[t + 2]];
        // Faces seen from behind by the origin add volume and the others subtract it, so the
        // origin needn't lie inside the hull.
        double d = a.dot(b.cross(c)) / 6.0; // signed volume
        vol += d;
        // The fourth corner of each tetrahedron is the origin, so its centroid is the sum of the
        // other three divided by 4.
        cx += d * (a.x + b.x + c.x) / 4;
        cy += d * (a.y + b.y + c.y) / 4;
        cz += d * (a.z + b.z + c.z) / 4;
        auto second = [&](double p, double q, double r, double p2, double q2, double r2) {
            // Integral of u*v over the tetrahedron (origin, a, b, c) divided by its volume.
            return (2 * (p * p2 + q * q2 + r * r2) + (p * q2 + p2 * q) + (p * r2 + p2 * r) + (q * r2 + q2 * r)) / 20.0;
        };
        // For corners (1,0,0), (0,1,0), (0,0,1), d is 1/6 and second gives 2/20, so xx grows by
        // 1/60; xy grows by 1/120.
        xx += d * second(a.x, b.x, c.x, a.x, b.x, c.x);
        yy += d * second(a.y, b.y, c.y, a.y, b.y, c.y);
        zz += d * second(a.z, b.z, c.z, a.z, b.z, c.z);
        xy += d * second(a.x, b.x, c.x, a.y, b.y, c.y);
        yz += d * second(a.y, b.y, c.y, a.z, b.z, c.z);
        zx += d * second(a.z, b.z, c.z, a.x, b.x, c.x);
    }
    // Reversed winding flips the sign of every sum alike, so negating them all gives the result
    // for outward faces.
    if (vol < 0) { // faces wound inwards
        vol = -vol; cx = -cx; cy = -cy; cz = -cz;
        xx = -xx; yy = -yy; zz = -zz; xy = -xy; yz = -yz; zx = -zx;
    }
    m_volume = NxReal(vol);
    if (vol > 0) {
        m_centroid = NxVec3(NxReal(cx / vol), NxReal(cy / vol), NxReal(cz / vol));
        // Second moments about the centroid.
        double mxx = xx - vol * m_centroid.x * m_centroid.x, myy = yy - vol * m_centroid.y * m_centroid.y;
        double mzz = zz - vol * m_centroid.z * m_centroid.z, mxy = xy - vol * m_centroid.x * m_centroid.y;
        double myz = yz - vol * m_centroid.y * m_centroid.z, mzx = zx - vol * m_centroid.z * m_centroid.x;
        // Each diagonal entry adds the moments of the other two axes, and the off-diagonal ones
        // are negated products. A cube of edge 1 has moments of 1/12, so its diagonal is 1/6.
        m_inertia.m[0][0] = NxReal(myy + mzz);
        m_inertia.m[1][1] = NxReal(mxx + mzz);
        m_inertia.m[2][2] = NxReal(mxx + myy);
        m_inertia.m[0][1] = m_inertia.m[1][0] = NxReal(-mxy);
        m_inertia.m[1][2] = m_inertia.m[2][1] = NxReal(-myz);
        m_inertia.m[0][2] = m_inertia.m[2][0] = NxReal(-mzx);
    } else {
        // A flat or empty mesh has no volume to divide by. The centre of its bounds stands in as
        // the centroid, which makeConvex still needs, and the zero volume makes
        // NxShapeMassProperties return false.
        NxBounds3 b;
        for (const NxVec3& v : m_vertices)
            b.include(v);
        m_centroid = b.isEmpty() ? NxVec3() : b.getCenter();
        m_inertia.zero();
    }
}

// Just takes over the arrays; no volume or inertia is worked out, as triangle mesh shapes report a
// volume of 0.
NxTriangleMesh::NxTriangleMesh(std::vector<NxVec3> vertices, std::vector<NxU32> triangles)
    : m_vertices(std::move(vertices)), m_triangles(std::move(triangles))
{
}
