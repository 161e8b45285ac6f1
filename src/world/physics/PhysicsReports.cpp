/*
 * Translates SDK callbacks into hook calls on game objects. Both reports first resolve the actors
 * to objects through their user data. Contacts are passed on to both sides without judgement,
 * while trigger entries run through a fixed list of type rules. Unset hooks make a rule fail its
 * test or its action do nothing.
 */
#include "world/physics/PhysicsReports.h"
#include "foundation/GlobalOrder.h"

#include "world/physics/PhysicsHooks.h"

hfContactReport g_hfContactReport QVX_GLOBAL_ORDER(PhysicsReports);
hfTriggerReport g_hfTriggerReport QVX_GLOBAL_ORDER(PhysicsReports);

namespace {

// The object type codes and the flag the trigger rules test.
constexpr std::int32_t OBJECT_TYPE_BOARD = 1;
constexpr std::int32_t OBJECT_TYPE_BALL = 3;
constexpr std::int32_t OBJECT_TYPE_BULLET = 9;
constexpr std::int32_t OBJECT_TYPE_TELEPORT_SOURCE = 15;
constexpr std::int32_t OBJECT_TYPE_METALL = 24;
constexpr std::int32_t OBJECT_TYPE_DYNAMITE = 25;
constexpr std::int32_t OBJECT_TYPE_KOMETA = 29;
constexpr std::int32_t OBJECT_TYPE_ULA = 35;
constexpr std::uint32_t POWERFUL_BALL_FLAG = 0x8000; // GOF_POWERFUL

std::int32_t typeOf(CGrObject* object)
{
    // Without the hook the answer is -1, which equals none of the type codes above, so no type
    // rule matches.
    return g_physicsObjectHooks.objectType ? g_physicsObjectHooks.objectType(object) : -1;
}

bool isBrick(CGrObject* object)
{
    return g_physicsObjectHooks.isBrick && g_physicsObjectHooks.isBrick(object);
}

bool isPowerful(CGrObject* object)
{
    return g_physicsObjectHooks.objectFlags && (g_physicsObjectHooks.objectFlags(object) & POWERFUL_BALL_FLAG) != 0;
}

void call(void (*fn)(CGrObject*), CGrObject* object)
{
    if (fn)
        fn(object);
}

} // namespace

void hfContactReport::onContactNotify(NxContactPair& pair, NxU32 events)
{
    if (!g_physicsObjectHooks.onContact)
        return;
    // Each side is resolved on its own, so an object touching a plain actor is still told. It
    // receives the raw actor, which may have no game object.
    if (CGrObject* first = GameObjectOfActor(pair.actors[0]))
        g_physicsObjectHooks.onContact(first, pair.actors[1], events);
    if (CGrObject* second = GameObjectOfActor(pair.actors[1]))
        g_physicsObjectHooks.onContact(second, pair.actors[0], events);
}

void hfTriggerReport::onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status)
{
    // Stay and leave events stop here, so a rule does not repeat while the shapes overlap.
    if (!(status & NX_TRIGGER_ON_ENTER))
        return;
    CGrObject* t = GameObjectOfActor(&triggerShape.getActor());
    CGrObject* o = GameObjectOfActor(&otherShape.getActor());
    if (!t || !o)
        return;
    // The rules have a direction: t owns the trigger shape and o is what entered it. Several can
    // fire for one entry. If a bullet's trigger meets an object of type 24 that also counts as a
    // brick, the brick is killed and the bullet dies further down.
    const PhysicsObjectHooks& h = g_physicsObjectHooks;
    // Each rule is tested on its own, in this order.
    std::int32_t tType = typeOf(t);
    bool oBrick = isBrick(o);
    if (oBrick && tType == OBJECT_TYPE_BALL && isPowerful(t))
        call(h.killNow, o);
    if (oBrick && tType == OBJECT_TYPE_ULA)
        call(h.killNow, o);
    if (tType == OBJECT_TYPE_BALL && typeOf(o) == OBJECT_TYPE_DYNAMITE)
        call(h.die, o);
    if (oBrick && tType == OBJECT_TYPE_BULLET)
        call(h.killNow, o);
    if (oBrick && tType == OBJECT_TYPE_KOMETA)
        call(h.killNow, o);
    if (typeOf(o) == OBJECT_TYPE_BOARD && tType == OBJECT_TYPE_BULLET)
        call(h.remove, t);
    if (typeOf(o) == OBJECT_TYPE_METALL && tType == OBJECT_TYPE_BULLET)
        call(h.die, t);
    // The actor posted is the ball's, not the teleport's, as the ball is the one that entered.
    if (tType == OBJECT_TYPE_TELEPORT_SOURCE && typeOf(o) == OBJECT_TYPE_BALL && g_physicsWorldHooks.postTeleport)
        g_physicsWorldHooks.postTeleport(&otherShape.getActor());
}
