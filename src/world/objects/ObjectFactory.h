#pragma once
// The object factory: turns an actor of the physics scene into a game object
// of the class a keyword names, binds the two, gives the actor its collision
// group and body flags, and does the class's own set-up (materials of the
// board and the ball, the shot's trigger shape, the dynamite's contact pair,
// the fire rocket's launch speed). Keywords are compared without regard to
// case. Level files make objects by type code through the same table.
#include <cstdint>

class CGrObject;
class NxActor;

// Null for a null actor or an unknown keyword; the actor is then left as it is.
CGrObject* CreateObject(const char* keyword, NxActor* actor);
// The keyword of the code, then CreateObject: null for 34 ("robot", which no
// class answers) and every code outside the table, 0 among them.
CGrObject* CreateObjectByType(std::int32_t code, NxActor* actor);
// The keyword CreateObjectByType asks for: "robot" for 34, "none" outside the table.
const char* KeywordOfType(std::int32_t code);
