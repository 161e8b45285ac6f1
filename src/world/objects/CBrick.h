#pragma once
// The brick family: the plain brick and the special bricks that count as
// bricks for the rules of play (g_brickCount counts every live member). Each
// member answers AsBrick with itself. Their behaviour on hits, death and
// prizes is the brick's own; until it is written they are plain objects of
// their type codes.
#include "world/objects/CGrObject.h"

class CBrick : public CGrObject {
public:
    CBrick();
    ~CBrick() override;

    CGrObject* AsBrick() override { return this; }
    // Kills the brick at once (a powerful ball passing through, a bullet, a comet).
    virtual void KillNow();

    std::int32_t energy = 1;
    // The prize code DropPrize is asked with: 0 for a draw from the whole
    // table, 0x800000 for a hidden diamond.
    std::uint32_t prizeValue = 0;

protected:
    // The members write their own type codes and start their clocks at 0.
    explicit CBrick(ObjectType kind);
};

// Writes its type code; the special bricks differ only in it until their
// behaviour is written.
template <ObjectType Kind>
class CBrickMember : public CBrick {
public:
    CBrickMember() : CBrick(Kind) {}
};

class CFireRocket : public CBrickMember<ObjectType::FireRocket> {};
class CFirework : public CBrickMember<ObjectType::Firework> {};
class CFlicker : public CBrickMember<ObjectType::Flicker> {};
class CSmoker : public CBrickMember<ObjectType::Smoker> {};
class CTrain : public CBrickMember<ObjectType::Train> {};
class CTree : public CBrickMember<ObjectType::Tree> {};
class CVibro : public CBrickMember<ObjectType::Vibro> {};
// A sheet of node actors; the object reader hands it its Cloth element,
// from which it builds its nodes and makes the first one its primary actor.
class CCloth : public CBrickMember<ObjectType::Cloth> {};
