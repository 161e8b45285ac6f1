#pragma once
// Physics materials: friction and restitution with their combine rules. A
// scene always holds material 0, the default, which callers may change.
#include "platform/physics/NxFlags.h"

class NxScene;

struct NxMaterialDesc {
    NxReal dynamicFriction = 0;
    NxReal staticFriction = 0;
    NxReal restitution = 0;
    NxReal dynamicFrictionV = 0; // anisotropic second direction (kept, unused)
    NxReal staticFrictionV = 0;
    NxVec3 dirOfAnisotropy{1, 0, 0};
    NxU32 flags = 0;
    NxCombineMode frictionCombineMode = NX_CM_AVERAGE;
    NxCombineMode restitutionCombineMode = NX_CM_AVERAGE;

    void setToDefault() { *this = NxMaterialDesc(); }
    bool isValid() const;
};

class NxMaterial {
public:
    NxMaterialIndex getMaterialIndex() const { return m_index; }
    NxScene& getScene() const { return *m_scene; }

    void loadFromDesc(const NxMaterialDesc& desc) { m_desc = desc; }
    void saveToDesc(NxMaterialDesc& desc) const { desc = m_desc; }

    void setDynamicFriction(NxReal v) { m_desc.dynamicFriction = v; }
    NxReal getDynamicFriction() const { return m_desc.dynamicFriction; }
    void setStaticFriction(NxReal v) { m_desc.staticFriction = v; }
    NxReal getStaticFriction() const { return m_desc.staticFriction; }
    void setRestitution(NxReal v) { m_desc.restitution = v; }
    NxReal getRestitution() const { return m_desc.restitution; }
    void setFlags(NxU32 flags) { m_desc.flags = flags; }
    NxU32 getFlags() const { return m_desc.flags; }
    void setFrictionCombineMode(NxCombineMode m) { m_desc.frictionCombineMode = m; }
    NxCombineMode getFrictionCombineMode() const { return m_desc.frictionCombineMode; }
    void setRestitutionCombineMode(NxCombineMode m) { m_desc.restitutionCombineMode = m; }
    NxCombineMode getRestitutionCombineMode() const { return m_desc.restitutionCombineMode; }

    NxMaterial(NxScene& scene, NxMaterialIndex index, const NxMaterialDesc& desc)
        : m_scene(&scene), m_index(index), m_desc(desc) {}

private:
    NxScene* m_scene;
    NxMaterialIndex m_index;
    NxMaterialDesc m_desc;
};

// The combine rule the SDK applies to two materials' values: the rule with the
// higher number of the two wins.
NxReal NxCombineMaterialValues(NxReal a, NxCombineMode modeA, NxReal b, NxCombineMode modeB);
