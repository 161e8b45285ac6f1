#pragma once
// The ball. g_ballCount counts the live balls for the rules of play; a ball
// is always drawn at its scale, which only shrinks while it is dying.
#include "world/objects/CGrObject.h"

class CBall : public CGrObject {
public:
    CBall();
    ~CBall() override;
};
