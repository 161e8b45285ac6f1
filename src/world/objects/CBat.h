#pragma once
// The bat, of which one exists at a time (made through Create, which destroys
// the current bat first), and the shots of its weapons.
#include "world/objects/CGrObject.h"

class CBat : public CGrObject {
public:
    static CBat* Create();
    ~CBat() override;

private:
    CBat();
};

class CBullet : public CGrObject {
public:
    CBullet();

    std::int32_t bulletType = 1;

protected:
    explicit CBullet(ObjectType kind);
};

class CKometa : public CBullet {
public:
    CKometa();
};
