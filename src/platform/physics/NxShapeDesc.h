#pragma once
// Shape descriptors. Each descriptor is a plain record; an actor descriptor
// lists them by pointer (it does not own them).
#include "platform/physics/NxFlags.h"

class NxConvexMesh;
class NxTriangleMesh;

class NxShapeDesc {
public:
    virtual ~NxShapeDesc() = default;

    NxShapeType getType() const { return m_type; }
    virtual bool isValid() const;
    // The same descriptor type, copied.
    virtual NxShapeDesc* clone() const = 0;

    NxMat34 localPose;
    NxU32 shapeFlags = NX_SF_VISUALIZATION;
    NxCollisionGroup group = 0;
    NxMaterialIndex materialIndex = 0;
    NxReal mass = -1;     // used when positive, else the density
    NxReal density = 1;
    NxReal skinWidth = -1;
    void* userData = nullptr;
    const char* name = nullptr;
    NxGroupsMask groupsMask;

protected:
    explicit NxShapeDesc(NxShapeType type) : m_type(type) {}
    NxShapeDesc(const NxShapeDesc&) = default;
    NxShapeDesc& operator=(const NxShapeDesc&) = default;

private:
    NxShapeType m_type;
};

// Normal and distance: the plane holds the points p with normal . p = d.
class NxPlaneShapeDesc : public NxShapeDesc {
public:
    NxPlaneShapeDesc() : NxShapeDesc(NX_SHAPE_PLANE) {}
    void setToDefault() { *this = NxPlaneShapeDesc(); }
    bool isValid() const override;
    NxShapeDesc* clone() const override { return new NxPlaneShapeDesc(*this); }
    NxVec3 normal{0, 1, 0};
    NxReal d = 0;
};

class NxSphereShapeDesc : public NxShapeDesc {
public:
    NxSphereShapeDesc() : NxShapeDesc(NX_SHAPE_SPHERE) {}
    void setToDefault() { *this = NxSphereShapeDesc(); }
    bool isValid() const override;
    NxShapeDesc* clone() const override { return new NxSphereShapeDesc(*this); }
    NxReal radius = 1;
};

// Half extents along the local axes.
class NxBoxShapeDesc : public NxShapeDesc {
public:
    NxBoxShapeDesc() : NxShapeDesc(NX_SHAPE_BOX) {}
    void setToDefault() { *this = NxBoxShapeDesc(); }
    bool isValid() const override;
    NxShapeDesc* clone() const override { return new NxBoxShapeDesc(*this); }
    NxVec3 dimensions{0, 0, 0};
};

// Along the local y axis; height is the distance between the two end centres.
class NxCapsuleShapeDesc : public NxShapeDesc {
public:
    NxCapsuleShapeDesc() : NxShapeDesc(NX_SHAPE_CAPSULE) {}
    void setToDefault() { *this = NxCapsuleShapeDesc(); }
    bool isValid() const override;
    NxShapeDesc* clone() const override { return new NxCapsuleShapeDesc(*this); }
    NxReal radius = 1;
    NxReal height = 1;
    NxU32 flags = 0;
};

class NxConvexShapeDesc : public NxShapeDesc {
public:
    NxConvexShapeDesc() : NxShapeDesc(NX_SHAPE_CONVEX) {}
    void setToDefault() { *this = NxConvexShapeDesc(); }
    bool isValid() const override;
    NxShapeDesc* clone() const override { return new NxConvexShapeDesc(*this); }
    NxConvexMesh* meshData = nullptr;
    NxU32 meshFlags = 0;
};

// Triangle meshes belong on static actors only.
class NxTriangleMeshShapeDesc : public NxShapeDesc {
public:
    NxTriangleMeshShapeDesc() : NxShapeDesc(NX_SHAPE_MESH) {}
    void setToDefault() { *this = NxTriangleMeshShapeDesc(); }
    bool isValid() const override;
    NxShapeDesc* clone() const override { return new NxTriangleMeshShapeDesc(*this); }
    NxTriangleMesh* meshData = nullptr;
    NxU32 meshFlags = 0;
};
