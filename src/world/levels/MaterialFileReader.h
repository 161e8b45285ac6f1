#pragma once
// Reading one Material element of the materials file into a record.
#include "world/levels/CMaterial.h"

class TiXmlElement;
class NxScene;

// The Material element's attributes, then each child in order (later children
// overwrite what earlier ones set).
void ReadMaterialElement(const TiXmlElement* element, CMaterial& material);

// A physics material with the default values (frictions and restitution 0.5,
// combine modes 0) in the scene; its index.
std::uint16_t CreateDefaultPhysicsMaterial(NxScene* scene);
