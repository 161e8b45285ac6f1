/*
 * Turns one material element of the XML file into a CMaterial. ReadMaterialElement takes the
 * attributes first, then walks the children in file order and hands each known tag to a small
 * reader; unknown tags are ignored. Textures and physics materials are created during the reading
 * through g_materialHooks, so the hooks must be connected beforehand. Most fields missing from the
 * file keep the value the CMaterial came with.
 */
#include "world/levels/MaterialFileReader.h"

#include "foundation/ConstantTable.h"
#include "foundation/StringUtils.h"
#include "foundation/TextParsers.h"
#include "platform/physics/NxMaterial.h"
#include "platform/physics/NxScene.h"
#include "world/levels/MaterialHooks.h"

#include <tinyxml.h>

#include <cstring>

namespace {

// A missing or non-numeric attribute leaves out as it was, which is how the defaults of CMaterial
// survive.
void ReadInt(const TiXmlElement* e, const char* name, int& out)
{
    int v = 0;
    if (e->QueryIntAttribute(name, &v) == TIXML_SUCCESS)
        out = v;
}

void ReadFloat(const TiXmlElement* e, const char* name, float& out)
{
    float v = 0;
    if (e->QueryFloatAttribute(name, &v) == TIXML_SUCCESS)
        out = v;
}

// The by-value fallback doubles as the output, so it is returned unchanged when the attribute
// cannot be read.
float FloatOr(const TiXmlElement* e, const char* name, float fallback)
{
    ReadFloat(e, name, fallback);
    return fallback;
}

void ReadLowerString(const TiXmlElement* e, const char* name, std::string& out)
{
    if (const char* v = e->Attribute(name))
        AssignLowerCase(v, out);
}

// Gives index 0 both without a scene and when the scene creates nothing.
std::uint16_t CreatePhysicsMaterial(NxScene* scene, const NxMaterialDesc& desc)
{
    NxMaterial* created = scene ? scene->createMaterial(desc) : nullptr;
    return created ? created->getMaterialIndex() : 0;
}

void ReadNxMaterial(const TiXmlElement* e, CMaterial& m)
{
    NxScene* scene = g_materialHooks.currentScene ? g_materialHooks.currentScene() : nullptr;
    // Without a scene the index read from the "index" attribute stays. With one, the index of the
    // new physics material replaces it.
    if (!scene)
        return;
    NxMaterialDesc desc;
    desc.dynamicFriction = FloatOr(e, "dynamicFriction", 0.5f);
    desc.staticFriction = FloatOr(e, "staticFriction", 0.5f);
    desc.restitution = FloatOr(e, "restitution", 0.5f);
    // Read as plain numbers and cast without a range check; a missing mode counts as 0.
    int friction = 0, restitution = 0;
    ReadInt(e, "frictionCombineMode", friction);
    ReadInt(e, "restitutionCombineMode", restitution);
    desc.frictionCombineMode = static_cast<NxCombineMode>(friction);
    desc.restitutionCombineMode = static_cast<NxCombineMode>(restitution);
    m.physicsIndex = CreatePhysicsMaterial(scene, desc);
}

// A missing component becomes 0, alpha included, so a colour given only as r, g and b has alpha 0.
void ReadColourChild(const TiXmlElement* e, D3DCOLORVALUE& c)
{
    c.a = FloatOr(e, "a", 0.0f);
    c.r = FloatOr(e, "r", 0.0f);
    c.g = FloatOr(e, "g", 0.0f);
    c.b = FloatOr(e, "b", 0.0f);
}

void ReadD3DMaterial8(const TiXmlElement* e, CMaterial& m)
{
    // Built from zero and stored whole at the end, so nothing is merged with an earlier material
    // element: the last one in the file wins.
    D3DMATERIAL8 d{};
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string tag = c->ValueStr();
        if (tag == "Diffuse")
            ReadColourChild(c, d.Diffuse);
        else if (tag == "Ambient")
            ReadColourChild(c, d.Ambient);
        else if (tag == "Specular")
            ReadColourChild(c, d.Specular);
        else if (tag == "Emissive")
            ReadColourChild(c, d.Emissive);
        else if (tag == "Power")
            d.Power = FloatOr(c, "power", 0.0f);
    }
    // Tested after the loop so that the order of "Specular" and "Power" does not matter. A power
    // of 0.0005 clears the specular colour but is itself kept.
    if (d.Power < 0.001f)
        d.Specular = D3DCOLORVALUE{};
    m.d3dMaterial = d;
}

void ReadColourAttribute(const TiXmlElement* e, const char* name, D3DCOLORVALUE& c)
{
    if (const char* text = e->Attribute(name))
        ParseColourValue(text, &c);
}

// The attribute form of the same data: colours are text on the element itself. Unlike the child
// form, it keeps the specular colour at any power.
void ReadD3DMaterial(const TiXmlElement* e, CMaterial& m)
{
    D3DMATERIAL8 d{};
    ReadColourAttribute(e, "Diffuse", d.Diffuse);
    ReadColourAttribute(e, "Ambient", d.Ambient);
    ReadColourAttribute(e, "Emissive", d.Emissive);
    ReadColourAttribute(e, "Specular", d.Specular);
    d.Power = FloatOr(e, "Power", 0.0f);
    m.d3dMaterial = d;
}

// The mere presence of "after" selects the after-states, so after="0" does so too. Pairs are
// applied in file order, and a later one for the same state wins.
void ReadRenderState(const TiXmlElement* e, CMaterial& m)
{
    const char* state = e->Attribute("state");
    const char* value = e->Attribute("value");
    if (!state || !value)
        return;
    const std::int32_t s = LookupConstant(state);
    const std::int32_t v = LookupConstant(value);
    // A name the table lacks would reach the device as state or value -1.
    if (s == -1 || v == -1)
        return;
    (e->Attribute("after") ? m.afterStates : m.beforeStates).emplace_back(s, v);
}

void ReadTexture(const TiXmlElement* e, CMaterial& m)
{
    const char* name = e->Attribute("texture");
    if (!name)
        return;
    // Name and texture are added together so that both lists share their indices. A null texture
    // still takes its place, because the position is the stage or animation frame, and
    // ReloadTextures can fill it later by name.
    m.textureNames.emplace_back(name);
    m.textures.push_back(g_materialHooks.loadTexture ? g_materialHooks.loadTexture(name) : nullptr);
}

} // namespace

// Uses the same friction and restitution that ReadNxMaterial falls back to, and leaves the combine
// modes as the descriptor sets them.
std::uint16_t CreateDefaultPhysicsMaterial(NxScene* scene)
{
    NxMaterialDesc desc;
    desc.dynamicFriction = 0.5f;
    desc.staticFriction = 0.5f;
    desc.restitution = 0.5f;
    return CreatePhysicsMaterial(scene, desc);
}

void ReadMaterialElement(const TiXmlElement* element, CMaterial& m)
{
    // Goes through an int because ReadInt needs one. The cast back keeps the low 16 bits, so 65537
    // would become 1.
    int index = m.physicsIndex;
    ReadInt(element, "index", index);
    m.physicsIndex = static_cast<std::uint16_t>(index);
    ReadInt(element, "animated", m.animated);
    ReadInt(element, "animTime", m.animTime);
    m.density = FloatOr(element, "density", 1.0f);
    // Lower case is required here: the manager registers the name as it stands, while Find
    // lower-cases what it looks for.
    ReadLowerString(element, "name", m.name);
    if (const char* v = element->Attribute("splinter"))
        m.splinter = v;
    if (const char* v = element->Attribute("vertexshader"))
        m.vertexShader = v;
    if (const char* v = element->Attribute("pixelshader"))
        m.pixelShader = v;

    // Tags are compared exactly, case included. Repeated "RenderState" and "Texture" children add
    // up, whereas repeats of the others overwrite the values they carry.
    for (const TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string tag = c->ValueStr();
        if (tag == "NxMaterial") {
            ReadNxMaterial(c, m);
        } else if (tag == "D3DMaterial8") {
            ReadD3DMaterial8(c, m);
        } else if (tag == "D3DMaterial") {
            ReadD3DMaterial(c, m);
        } else if (tag == "Extra") {
            ReadInt(c, "brickType", m.brickType);
            ReadInt(c, "brickEnergy", m.brickEnergy);
            ReadInt(c, "brickScore", m.brickScore);
            ReadInt(c, "exploseType", m.exploseType);
            ReadInt(c, "exploseDelay", m.exploseDelay);
            ReadFloat(c, "explosePower", m.explosePower);
        } else if (tag == "Sounds") {
            ReadLowerString(c, "hitSound", m.hitSound);
            ReadLowerString(c, "deadSound", m.deadSound);
            ReadLowerString(c, "periodSound", m.periodSound);
            ReadLowerString(c, "loopSound", m.loopSound);
            ReadLowerString(c, "dropSound", m.dropSound);
        } else if (tag == "RenderState") {
            ReadRenderState(c, m);
        } else if (tag == "Texture") {
            ReadTexture(c, m);
        }
    }
}
