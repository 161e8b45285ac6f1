// The base object record of the level file: type, id, flags, then the
// material, model and frame names and the light, each present by its flag.
#include "platform/runtime/BinaryIO.h"
#include "render/models/CSkinMesh.h"
#include "render/models/CSkinMeshManager.h"
#include "world/levels/CMaterialManager.h"
#include "world/objects/CGrObject.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"

namespace {

// Load passes this limit for each name it reads.
constexpr std::uint32_t kMaxNameLength = 4096;

void WriteColour(qvx::BinaryWriter& w, const D3DCOLORVALUE& c)
{
    w.WriteF32(c.r);
    w.WriteF32(c.g);
    w.WriteF32(c.b);
    w.WriteF32(c.a);
}

void WriteVector(qvx::BinaryWriter& w, const D3DVECTOR& v)
{
    w.WriteF32(v.x);
    w.WriteF32(v.y);
    w.WriteF32(v.z);
}

bool ReadColour(qvx::BinaryReader& r, D3DCOLORVALUE& c)
{
    // Reads in the order WriteColour wrote. The chain stops at the first failed read, leaving the
    // later components as they were.
    return r.ReadF32(c.r) && r.ReadF32(c.g) && r.ReadF32(c.b) && r.ReadF32(c.a);
}

bool ReadVector(qvx::BinaryReader& r, D3DVECTOR& v) { return r.ReadF32(v.x) && r.ReadF32(v.y) && r.ReadF32(v.z); }

} // namespace

// The light record in the platform's 104-byte layout, field by field.
void WriteLightRecord(qvx::BinaryWriter& w, const D3DLIGHT8& light)
{
    // The sizes add up to the 104 bytes: 4 for the type, 3 colours of 16, 2 vectors of 12 and 7
    // floats of 4. ReadLightRecord must keep the same order.
    w.WriteU32(static_cast<std::uint32_t>(light.Type));
    WriteColour(w, light.Diffuse);
    WriteColour(w, light.Specular);
    WriteColour(w, light.Ambient);
    WriteVector(w, light.Position);
    WriteVector(w, light.Direction);
    for (float v : {light.Range, light.Falloff, light.Attenuation0, light.Attenuation1, light.Attenuation2, light.Theta,
                    light.Phi})
        w.WriteF32(v);
}

bool ReadLightRecord(qvx::BinaryReader& r, D3DLIGHT8& light)
{
    std::uint32_t lightType = 0;
    if (!r.ReadU32(lightType))
        return false;
    light.Type = static_cast<D3DLIGHTTYPE>(lightType);
    return ReadColour(r, light.Diffuse) && ReadColour(r, light.Specular) && ReadColour(r, light.Ambient) &&
           ReadVector(r, light.Position) && ReadVector(r, light.Direction) && r.ReadF32(light.Range) &&
           r.ReadF32(light.Falloff) && r.ReadF32(light.Attenuation0) && r.ReadF32(light.Attenuation1) &&
           r.ReadF32(light.Attenuation2) && r.ReadF32(light.Theta) && r.ReadF32(light.Phi);
}

// The flags written here tell Load which fields follow, so each flagged field must be written even
// when its pointer is null. That is why a missing light still writes a zeroed record; skipping it
// would shift everything after it.
bool CGrObject::Save(qvx::BinaryWriter& file)
{
    file.WriteI32(type);
    file.WriteI32(id);
    file.WriteU32(flags);
    if (flags & GOF_HAS_MATERIAL)
        file.WriteString32(material ? material->name : std::string());
    if (flags & GOF_HAS_MESH)
        file.WriteString32(mesh ? mesh->fileName : meshName);
    if (flags & GOF_HAS_FRAME)
        file.WriteString32(frame ? frame->name : frameName);
    if (flags & GOF_HAS_LIGHT) {
        const D3DLIGHT8 none{};
        WriteLightRecord(file, light ? *light : none);
    }
    // Single writes are not checked; the writer's state is asked once at the end.
    return file.Ok();
}

bool CGrObject::Load(qvx::BinaryReader& file)
{
    // Save writes the type first but it is not read here, so the caller must already have taken it
    // from the file, as it needs it to choose the class.
    if (!file.ReadI32(id) || !file.ReadU32(flags))
        return false;
    std::string name;
    if (flags & GOF_HAS_MATERIAL) {
        if (!file.ReadString32(name, kMaxNameLength))
            return false;
        // The flags are already loaded, so a GOF_STAND_UP from the file decides how SetMaterial
        // treats the mass.
        SetMaterial(g_materialManager.Find(name.c_str()));
    }
    // A missing model or frame draws nothing, but its flag and name stay
    // for the next save.
    if (flags & GOF_HAS_MESH) {
        if (!file.ReadString32(meshName, kMaxNameLength))
            return false;
        SetMesh(g_skinMeshManager.Get(meshName.c_str(), g_objectHooks.device ? g_objectHooks.device() : nullptr));
    }
    if (flags & GOF_HAS_FRAME) {
        if (!file.ReadString32(frameName, kMaxNameLength))
            return false;
        // The frame is searched within the model, so the model has to be loaded first.
        // GOF_HAS_FRAME is already set from the file, so SetFrame is not needed.
        frame = mesh ? mesh->root.Find(frameName.c_str()) : nullptr;
    }
    if (flags & GOF_HAS_LIGHT) {
        // Read into a separate record, so a failed read leaves the current light and its slot
        // alone. The old slot is given back before a new one is asked for, which lets a reload
        // succeed even when all slots are taken.
        auto record = std::make_unique<D3DLIGHT8>();
        if (!ReadLightRecord(file, *record))
            return false;
        // With all slots held the light is kept but has no slot.
        if (light)
            ReleaseObjectLightSlot(lightIndex);
        lightIndex = AcquireObjectLightSlot();
        light = std::move(record);
    }
    // The id has just been replaced, so an actor attached earlier needs its name rebuilt.
    NameActor();
    return file.Ok();
}
