#pragma once
// A sheet of small sphere actors (nodes) held together by spring-and-damper
// effectors, drawn as one textured surface through the grid. It is a brick:
// its first node is its primary actor, every node is in CGrObject::actors,
// and whatever moves, freezes, regroups or removes the cloth does it to
// every node.
#include "world/objects/CBrick.h"

#include <cstdint>
#include <vector>

class CCloth : public CBrickMember<ObjectType::Cloth> {
public:
    CCloth();
    ~CCloth() override;

    void Update(DWORD ms, float dt) override;
    void Render(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;
    bool Save(qvx::BinaryWriter& file) override;
    bool Load(qvx::BinaryReader& file) override;
    void LoadExtra(const TiXmlElement* element) override;
    void Remove() override;
    void BreakJoints() override;
    void MoveBy(float dx, float dy, float dz) override;
    void Rotate(const NxMat33& matrix) override;
    void SetGroup(std::uint16_t group) override;
    void SetMaterial(CMaterial* material) override;
    void SetFrozen(bool on) override;

    // The object's own id stays reachable beside the per-node one.
    using CGrObject::GetID;
    // The cloth's id plus the node's index; the cloth's id for any other actor.
    std::int32_t GetID(NxActor* node) const;
    // Lays the grid out about centre (once: a cloth that has nodes keeps them).
    void LayoutNodes(const NxVec3& centre);
    // The springs between neighbours and across each cell; returns how many.
    int CreateSprings();
    // A breakable spherical joint between a named actor and a node.
    bool JoinCorner(NxActor* namedActor, int node);
    // The per-node normals of the surface as it stands (unit length).
    void UpdateMesh();
    // As the brick's hit, but the death timer is set at every hit once the
    // energy is gone, and no chips fly.
    void OnHit(bool instant);

    // Clamps columns and rows so that the grid's vertices and its strip
    // indices fit the shared buffers.
    static void ClampSize(std::int32_t& columns, std::int32_t& rows);
    // Spring count of a grid of that size.
    static int SpringCount(std::int32_t columns, std::int32_t rows);
    // The texture coordinate of node (r, c).
    void TextureCoordinate(int r, int c, float& u, float& v) const;

    std::int32_t columns = 10;
    std::int32_t rows = 8;
    float columnSpacing = 1.5f;
    float rowSpacing = 1.5f;
    float fWidth = 10.0f;
    float fWidth2 = 12.0f;
    float fHeight = 10.0f;
    std::int32_t gustInterval = 10;
    std::uint32_t nextGust = 0;
    NxVec3 wind{0, 0, 0};
    std::vector<NxVec3> normals;

    // Class flag: the cloth has wind.
    static constexpr std::uint32_t kHasWind = 0x800;
    static constexpr float kNodeRadius = 0.5f;
    static constexpr float kNodeDensity = 0.01f;

private:
    // Every node but those already gone from the scene.
    std::vector<NxActor*> LiveNodes() const;
    // One point per ball per step, however many nodes it touches.
    NxActor* m_lastBall = nullptr;
    std::uint32_t m_lastBallStep = 0;
    std::uint32_t m_step = 0;
};

// A node actor: one sphere, dynamic when density is not 0.
NxActor* CreateClothNode(const NxVec3& position, float radius, float density);
