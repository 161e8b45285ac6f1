#pragma once
// The hazards that prizes release and the explosives they drop: the flying
// enemies, the bouncer, the dynamites, the grenade and the explosion sphere.
#include "world/objects/CGrObject.h"

// Writes its type code and starts its clock at Clock.
template <ObjectType Kind, std::uint32_t Clock>
class CHazard : public CGrObject {
public:
    CHazard() : CGrObject(Kind) { clock = Clock; }
};

class CDinamitnik : public CHazard<ObjectType::Dinamitnik, 1> {};
class CLazernik : public CHazard<ObjectType::Lazernik, 1> {};
class CKosmolet : public CHazard<ObjectType::Kosmolet, 1> {};
class CUFO : public CHazard<ObjectType::Ufo, 1> {};
class CUla : public CHazard<ObjectType::Ula, 0> {};
class CDynamite : public CHazard<ObjectType::Dynamite, 0> {};
// The fused dynamite carries the contact dynamite's code, so the trigger rules
// treat it as one and a level file rebuilds it as one.
class CDynamiteA : public CHazard<ObjectType::Dynamite, 0> {};
class CGranata : public CHazard<ObjectType::Granata, 0> {};
class CExplose : public CHazard<ObjectType::Explose, 0> {};
