#pragma once
// The interactive objects of a level that are not bricks, and the temporary
// aids that prizes bring (wall, barrier, pinball flippers).
#include "world/objects/CGrObject.h"

// Writes its type code; the devices differ only in it until their behaviour is written.
template <ObjectType Kind>
class CLevelDevice : public CGrObject {
public:
    CLevelDevice() : CGrObject(Kind) {}
};

class CWall : public CLevelDevice<ObjectType::Wall> {};
class CCannon : public CLevelDevice<ObjectType::Cannon> {};
class CSpring : public CLevelDevice<ObjectType::Spring> {};
class CVolcano : public CLevelDevice<ObjectType::Volcano> {};
class CTeleportIn : public CLevelDevice<ObjectType::TeleportSrc> {};
class CTeleportOut : public CLevelDevice<ObjectType::TeleportDest> {};
class CGeneratorGood : public CLevelDevice<ObjectType::GeneratorGood> {};
class CGeneratorBad : public CLevelDevice<ObjectType::GeneratorBad> {};
class CMetall : public CLevelDevice<ObjectType::Metall> {};
class CPregrada : public CLevelDevice<ObjectType::Pregrada> {};
class CPinball : public CLevelDevice<ObjectType::Pinball> {};
