#pragma once
// The four scene objects of which one of each kind exists at a time: the
// board, the background, the scene light and the shadow caster. Each is made
// through its Create, which destroys the current object of its kind first;
// the destructor clears the global when it still names this object.
#include "world/objects/CGrObject.h"

class CBoard : public CGrObject {
public:
    static CBoard* Create();
    ~CBoard() override;
    // The actor and its shapes take the group, then the first shape goes to
    // the board's base group, which only bricks meet.
    void SetGroup(std::uint16_t group) override;

private:
    CBoard();
};

class CBackGround : public CGrObject {
public:
    static CBackGround* Create();
    ~CBackGround() override;

private:
    CBackGround();
};

class CLight : public CGrObject {
public:
    static CLight* Create();
    ~CLight() override;

    // The night: the scene darkens until the light's clock reaches effectUntil.
    void StartNight(std::uint32_t duration);

    std::uint32_t effectUntil = 0;
    bool effectRunning = false;

private:
    CLight();
};

class CShadowCaster : public CGrObject {
public:
    static CShadowCaster* Create();
    ~CShadowCaster() override;

private:
    CShadowCaster();
};
