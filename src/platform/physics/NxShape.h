/*
 * Gives an actor's collision shapes a common base for pose, flags and filtering values, with a
 * derived class per geometry that holds its size or mesh. A derived constructor passes its
 * descriptor to the base, then builds the Bullet geometry in the backend and attaches it to the
 * probe object made by the base. Base setters store a value and notify the actor where pose, group
 * or collision state is affected. Geometry setters check their input, update the Bullet shape and
 * must end with geometryChanged, which re-links the probe and reports the resize.
 */
#pragma once
// A shape of an actor: its own local pose, collision group, trigger and other
// flags, material and geometry. The layer keeps these values itself, so that
// saveToDesc gives back exactly what was set.
#include <memory>
#include <string>

#include "platform/physics/NxShapeDesc.h"

class NxActor;
class NxPlaneShape;
class NxSphereShape;
class NxBoxShape;
class NxCapsuleShape;
class NxConvexShape;
class NxTriangleMeshShape;
// Only declared here, so users of this header don't pull in Bullet's headers.
struct NxShapeBackend;

class NxShape {
public:
    virtual ~NxShape();
    // Copying is ruled out because the Bullet shape keeps this object's address as its user
    // pointer, and the backend has a single owner.
    NxShape(const NxShape&) = delete;
    NxShape& operator=(const NxShape&) = delete;

    NxActor& getActor() const { return *m_actor; }
    NxShapeType getType() const { return m_type; }

    // These act as checked downcasts: each derived class overrides just its own and returns
    // itself, so a null result means a different kind of shape.
    virtual NxPlaneShape* isPlane() { return nullptr; }
    virtual NxSphereShape* isSphere() { return nullptr; }
    virtual NxBoxShape* isBox() { return nullptr; }
    virtual NxCapsuleShape* isCapsule() { return nullptr; }
    virtual NxConvexShape* isConvexMesh() { return nullptr; }
    virtual NxTriangleMeshShape* isTriangleMesh() { return nullptr; }

    void setGroup(NxCollisionGroup group);
    NxCollisionGroup getGroup() const { return m_group; }
    void setFlag(NxShapeFlag flag, bool value);
    // True if at least one of the given bits is set, should a combined mask be passed.
    bool getFlag(NxShapeFlag flag) const { return (m_flags & flag) != 0; }
    NxU32 getFlags() const { return m_flags; }
    bool isTrigger() const { return (m_flags & NX_TRIGGER_ENABLE) != 0; }

    void setLocalPose(const NxMat34& pose);
    void setLocalPosition(const NxVec3& position);
    void setLocalOrientation(const NxMat33& orientation);
    const NxMat34& getLocalPose() const { return m_localPose; }
    NxVec3 getLocalPosition() const { return m_localPose.t; }
    NxMat33 getLocalOrientation() const { return m_localPose.M; }
    NxMat34 getGlobalPose() const;
    NxVec3 getGlobalPosition() const { return getGlobalPose().t; }
    NxMat33 getGlobalOrientation() const { return getGlobalPose().M; }

    // Material, skin width and groups mask are only stored; unlike setGroup, these setters don't
    // notify the actor.
    void setMaterial(NxMaterialIndex index) { m_material = index; }
    NxMaterialIndex getMaterial() const { return m_material; }
    void setSkinWidth(NxReal width) { m_skinWidth = width; }
    NxReal getSkinWidth() const { return m_skinWidth; }
    void setGroupsMask(const NxGroupsMask& mask) { m_groupsMask = mask; }
    const NxGroupsMask& getGroupsMask() const { return m_groupsMask; }

    void setName(const char* name);
    const char* getName() const { return m_hasName ? m_name.c_str() : nullptr; }

    // World-space box around the shape.
    void getWorldBounds(NxBounds3& bounds) const;
    // Volume of the geometry (0 for a plane or a triangle mesh).
    virtual NxReal getVolume() const = 0;

    // Belongs to the caller. It is copied in from the descriptor and back out by fillDesc, and the
    // shape neither reads nor frees what it points to.
    void* userData = nullptr;

    // Layer internals.
    NxShapeBackend& backend() const { return *m_backend; }
    void fillDesc(NxShapeDesc& desc) const;

protected:
    NxShape(NxActor& actor, const NxShapeDesc& desc);
    // The geometry changed: the layer rebuilds what depends on it.
    void geometryChanged();

private:
    // Not owned, and never null since it comes from a reference. Pose and geometry setters call
    // through it, so the actor must still exist when they run.
    NxActor* m_actor;
    NxShapeType m_type;
    // Relative to the actor; getGlobalPose combines it with the actor's pose.
    NxMat34 m_localPose;
    NxU32 m_flags;
    NxCollisionGroup m_group;
    NxMaterialIndex m_material;
    NxReal m_mass;
    NxReal m_density;
    NxReal m_skinWidth;
    NxGroupsMask m_groupsMask;
    std::string m_name;
    // Tells a missing name from an empty one, which m_name alone can't do.
    bool m_hasName = false;
    // Owns the Bullet objects. It is destroyed after the derived destructor has run, so a derived
    // class that needs them gone sooner has to release them itself.
    std::unique_ptr<NxShapeBackend> m_backend;
    friend class NxActor;
};

class NxPlaneShape : public NxShape {
public:
    NxPlaneShape* isPlane() override { return this; }
    void setPlane(const NxVec3& normal, NxReal d);
    NxVec3 getNormal() const { return m_normal; }
    NxReal getD() const { return m_d; }
    // Zero makes NxShapeMassProperties return false, so a plane contributes no mass.
    NxReal getVolume() const override { return 0; }
    void saveToDesc(NxPlaneShapeDesc& desc) const;
    NxPlaneShape(NxActor& actor, const NxPlaneShapeDesc& desc);

private:
    // Kept at unit length: both the constructor and setPlane normalize it, so saveToDesc may
    // return a different length than was passed in.
    NxVec3 m_normal;
    // Offset of the plane from the shape's origin, measured along the unit normal.
    NxReal m_d;
};

class NxSphereShape : public NxShape {
public:
    NxSphereShape* isSphere() override { return this; }
    void setRadius(NxReal radius);
    NxReal getRadius() const { return m_radius; }
    NxReal getVolume() const override;
    void saveToDesc(NxSphereShapeDesc& desc) const;
    NxSphereShape(NxActor& actor, const NxSphereShapeDesc& desc);

private:
    // Has to agree with the radius inside the Bullet sphere, so change it only through setRadius.
    NxReal m_radius;
};

class NxBoxShape : public NxShape {
public:
    NxBoxShape* isBox() override { return this; }
    void setDimensions(const NxVec3& halfExtents);
    NxVec3 getDimensions() const { return m_dimensions; }
    NxReal getVolume() const override;
    void saveToDesc(NxBoxShapeDesc& desc) const;
    NxBoxShape(NxActor& actor, const NxBoxShapeDesc& desc);

private:
    // Half extents, so a value of 1 means a box 2 units wide along that axis.
    NxVec3 m_dimensions;
};

class NxCapsuleShape : public NxShape {
public:
    NxCapsuleShape* isCapsule() override { return this; }
    void setDimensions(NxReal radius, NxReal height);
    // Goes through setDimensions with the other value unchanged, so the same range checks apply
    // and the Bullet capsule is rebuilt.
    void setRadius(NxReal radius) { setDimensions(radius, m_height); }
    void setHeight(NxReal height) { setDimensions(m_radius, height); }
    NxReal getRadius() const { return m_radius; }
    NxReal getHeight() const { return m_height; }
    NxReal getVolume() const override;
    void saveToDesc(NxCapsuleShapeDesc& desc) const;
    NxCapsuleShape(NxActor& actor, const NxCapsuleShapeDesc& desc);

private:
    NxReal m_radius;
    // Length of the cylindrical part without the caps; may be zero.
    NxReal m_height;
    // Kept only to be returned by saveToDesc; it has no influence on the geometry built here.
    NxU32 m_capsuleFlags;
};

class NxConvexShape : public NxShape {
public:
    NxConvexShape* isConvexMesh() override { return this; }
    NxConvexMesh& getConvexMesh() const { return *m_mesh; }
    NxReal getVolume() const override;
    void saveToDesc(NxConvexShapeDesc& desc) const;
    NxConvexShape(NxActor& actor, const NxConvexShapeDesc& desc);
    ~NxConvexShape() override;

private:
    // Not owned. The constructor raises the mesh's reference count and the destructor lowers it,
    // and getVolume reads the mesh, so it must outlive the shape.
    NxConvexMesh* m_mesh;
    NxU32 m_meshFlags;
};

class NxTriangleMeshShape : public NxShape {
public:
    NxTriangleMeshShape* isTriangleMesh() override { return this; }
    NxTriangleMesh& getTriangleMesh() const { return *m_mesh; }
    // A triangle mesh is treated as a surface without volume, so like a plane it yields no mass
    // properties.
    NxReal getVolume() const override { return 0; }
    void saveToDesc(NxTriangleMeshShapeDesc& desc) const;
    NxTriangleMeshShape(NxActor& actor, const NxTriangleMeshShapeDesc& desc);
    ~NxTriangleMeshShape() override;

private:
    // Not owned but counted, as for convex shapes. Here the Bullet geometry also reads the mesh's
    // vertices directly, so they must stay in place as long as the shape exists.
    NxTriangleMesh* m_mesh;
    NxU32 m_meshFlags;
};
