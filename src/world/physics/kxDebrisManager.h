#pragma once
// The one owner of the short-lived bodies that are not game objects: debris
// pieces (small spheres that fly apart when an actor shatters and shrink
// away) and blast spheres (growing ghost spheres that push what they touch).
// Its contact report stands in front of the game's while a scene is bound.
#include "platform/base/WinTypes.h"
#include "platform/physics/NxPhysics.h"
#include "world/physics/kxPhysicsActorContactReport.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSkinMesh;

struct kxDebrisPiece {
    NxActor* actor = nullptr;
    std::int32_t remaining = 0; // ms
    std::int32_t total = 0;     // ms
    float fade = 0.0f;          // remaining / total
    float size = 0.0f;          // the sphere's radius at full life
    NxMat34 world;              // refreshed from the actor before each callback
    std::uint32_t word = 0;
    CSkinMesh* model = nullptr;
    std::uintptr_t userValue = 0;
};

struct kxDebrisBlast {
    using Callback = void (*)(NxActor* actor, const NxVec3& point, const NxVec3& force, std::uintptr_t userValue);

    // The push on an actor the blast touched at a point: away from the centre
    // with the blast's present strength (nothing at the very centre).
    void Push(NxActor* other, const NxVec3& point) const;

    NxVec3 centre;
    float radius = 0.0f;
    float maxRadius = 0.0f;
    float strength = 0.0f;
    float initialStrength = 0.0f;
    float growthSpeed = 0.0f; // radius units per second
    NxActor* actor = nullptr;
    Callback callback = nullptr;
    std::uintptr_t userValue = 0;
};

class kxDebrisManager : private NxReleaseListener {
public:
    // false from a piece callback releases the piece.
    using PieceCallback = bool (*)(kxDebrisPiece& piece, void* userValue);

    kxDebrisManager();
    ~kxDebrisManager() override;
    kxDebrisManager(const kxDebrisManager&) = delete;
    kxDebrisManager& operator=(const kxDebrisManager&) = delete;

    void InitScene(NxPhysicsSDK* sdk, NxU16 blastGroup, const NxActorGroup* reportGroups, NxU32 reportCount,
                   NxU16 pieceGroup, const NxCollisionGroup* quietGroups, NxU32 quietCount);
    void Update(DWORD ms);
    void ReleaseAll();
    void ForEachPiece(PieceCallback callback, void* userValue);
    void SpawnPieces(const NxBounds3& box, int count, float size, std::int32_t lifetime, CSkinMesh* model, float speed,
                     std::uintptr_t userValue);
    void Shatter(NxActor* actor, int count, float size, std::int32_t lifetime, CSkinMesh* model, float speed,
                 std::uintptr_t userValue);
    void AddBlast(const NxVec3& centre, float maxRadius, float strength, float growthSpeed,
                  kxDebrisBlast::Callback callback, std::uintptr_t userValue);

    const std::vector<kxDebrisPiece>& Pieces() const { return m_pieces; }
    const std::vector<std::unique_ptr<kxDebrisBlast>>& Blasts() const { return m_blasts; }
    kxPhysicsActorContactReport& Report() { return m_report; }
    NxU16 PieceGroup() const { return m_pieceGroup; }

private:
    static void OnBlastContact(NxActor* blastActor, NxActor* other, const NxVec3& point, void* manager);
    // Someone else (a cleared scene) released one of our actors: its record goes.
    void onActorRelease(NxActor& actor) override;
    void onJointRelease(NxJoint&) override {}
    void ReleaseActor(NxActor* actor);
    NxActor* CreateSphereBody(const NxVec3& at, const NxMat33& orientation, float radius, float density,
                              NxCollisionGroup group);

    NxPhysicsSDK* m_sdk = nullptr;
    NxScene* m_scene = nullptr;
    NxU16 m_pieceGroup = 14;
    NxU16 m_blastGroup = 4;
    std::vector<kxDebrisPiece> m_pieces;
    // Owned one by one: each blast's actor carries its record's address.
    std::vector<std::unique_ptr<kxDebrisBlast>> m_blasts;
    kxPhysicsActorContactReport m_report;
    bool m_releasing = false;
};

extern kxDebrisManager g_debrisManager;

// The game's blast callback: a force for the touched body, posted to the
// command queue (smooth impulse at the point, no merge).
void OnBlastPush(NxActor* actor, const NxVec3& point, const NxVec3& force, std::uintptr_t userValue);
