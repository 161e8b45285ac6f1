// A brick in object files and level files: the attributes of its Extra
// element, and its part of the level record.
#include "foundation/TextParsers.h"
#include "platform/physics/NxActor.h"
#include "platform/runtime/BinaryIO.h"
#include "world/objects/CBrick.h"
#include "world/objects/ObjectFileAttributes.h"
#include "world/objects/SceneGlobals.h"

#include <tinyxml.h>

namespace {

constexpr float kDegreesToRadians = 3.1415927f / 180.0f;
// Longer effect names than this in a level file are taken as a broken record.
constexpr std::uint32_t kMaxEffectName = 1024;
// A larger count fails the load before any name is read.
constexpr std::uint32_t kMaxEffectCount = 64;

} // namespace

// The light is built in a local record and handed to the brick only once a slot is won, so light,
// lightIndex and GOF_HAS_LIGHT agree: all set, or null, -1 and clear.
void CBrick::ReadLight(const TiXmlElement& extra)
{
    auto record = std::make_unique<D3DLIGHT8>();
    *record = D3DLIGHT8{};
    record->Type = D3DLIGHT_POINT;
    // The record was zeroed, so a colour missing from the element stays at zero.
    if (const char* text = extra.Attribute("Diffuse"))
        ParseColourValue(text, &record->Diffuse);
    if (const char* text = extra.Attribute("Specular"))
        ParseColourValue(text, &record->Specular);
    ObjectAttributes attributes(extra);
    record->Range = attributes.Real("Range", 0.0f);
    record->Falloff = 0.0f;
    // Direct3D divides the light by A0 + A1 * d + A2 * d * d. With these defaults, at distance 10
    // that is 0.3 + 0.3 + 1 = 1.6, leaving about 0.63 of it.
    record->Attenuation0 = attributes.Real("A0", 0.3f);
    record->Attenuation1 = attributes.Real("A1", 0.03f);
    record->Attenuation2 = attributes.Real("A2", 0.01f);
    // The old slot goes back before a new one is asked for; otherwise a brick read twice could
    // fail for want of the slot it holds itself.
    if (light)
        ReleaseObjectLightSlot(lightIndex);
    light.reset();
    flags &= ~GOF_HAS_LIGHT;
    // The device has slots 1 to 7 for object lights; an eighth brick goes without.
    const int slot = AcquireObjectLightSlot();
    if (slot < 0) {
        lightIndex = -1;
        return;
    }
    lightIndex = slot;
    light = std::move(record);
    flags |= GOF_HAS_LIGHT;
}

void CBrick::LoadExtra(const TiXmlElement* extra)
{
    if (!extra)
        return;
    ObjectAttributes attributes(*extra);
    for (const char* name : {"particles1", "particles2"})
        if (const char* effect = extra->Attribute(name))
            AttachEffect(effect);
    // The flag tells Save and Load that the record holds both angle values. maxAngle is read only
    // along with angleSpeed, and in degrees: 90 becomes about 1.571.
    if (attributes.Has("angleSpeed")) {
        angleSpeed = attributes.Real("angleSpeed", angleSpeed);
        flags |= GOF_CLASS_400;
        maxAngle = attributes.Real("maxAngle", 0.0f) * kDegreesToRadians;
    }
    if (attributes.Has("standUp"))
        SetFlag(GOF_STAND_UP, attributes.Int("standUp", 0) != 0);
    if (attributes.Has("disablePrize"))
        SetFlag(GOF_PRIZE_DROPPED, attributes.Int("disablePrize", 0) != 0);
    if (attributes.Has("disableGravity")) {
        const bool off = attributes.Int("disableGravity", 0) != 0;
        SetFlag(GOF_NO_GRAVITY, off);
        if (off && actor)
            actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    }
    if (attributes.Has("velocity") && actor)
        actor->setLinearVelocity(attributes.Vector("velocity", NxVec3{0, 0, 0}));
    if (attributes.Int("light", 0) != 0)
        ReadLight(*extra);
    // Tested once at the end, so a bad attribute is logged without stopping the ones after it.
    if (attributes.Bad())
        LogObjectFileProblem(attributes.Problem());
}

// The optional fields carry no marker of their own. Load must test the same flags in the same
// order, or every later value in the file is read from the wrong place.
bool CBrick::Save(qvx::BinaryWriter& file)
{
    if (!CGrObject::Save(file))
        return false;
    if (flags & GOF_CLASS_400) {
        file.WriteF32(angleSpeed);
        file.WriteF32(maxAngle);
    }
    if (flags & GOF_AXIS_CODE)
        file.WriteI32(objDir);
    return file.Ok();
}

bool CBrick::Load(qvx::BinaryReader& file)
{
    if (!CGrObject::Load(file))
        return false;
    // These flags must be the saved ones, so CGrObject::Load has to run first.
    if ((flags & GOF_CLASS_400) && !(file.ReadF32(angleSpeed) && file.ReadF32(maxAngle)))
        return false;
    if ((flags & GOF_AXIS_CODE) && !file.ReadI32(objDir))
        return false;
    return file.Ok();
}

bool CBrick::SaveEffectNames(qvx::BinaryWriter& file) const
{
    file.WriteU32(static_cast<std::uint32_t>(effectNames.size()));
    for (const std::string& name : effectNames)
        file.WriteString32(name);
    return file.Ok();
}

bool CBrick::LoadEffectNames(qvx::BinaryReader& file)
{
    std::uint32_t count = 0;
    // The count is checked before it sizes the vector, so a broken record cannot ask for a huge
    // allocation.
    if (!file.ReadU32(count) || count > kMaxEffectCount)
        return false;
    // Names are gathered here first, so a record that breaks off midway leaves the brick's present
    // effects as they were.
    std::vector<std::string> names(count);
    for (std::string& name : names)
        if (!file.ReadString32(name, kMaxEffectName))
            return false;
    // Restarting the effects must not list them twice.
    effectNames.clear();
    for (const std::string& name : names)
        AttachEffect(name);
    return true;
}
