#pragma once
// A falling prize; its kind is the name of its material. g_prizeCount counts
// the live prizes for the rules of play.
#include "world/objects/CGrObject.h"

class CPrize : public CGrObject {
public:
    CPrize();
    ~CPrize() override;
};
