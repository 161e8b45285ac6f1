#include "world/objects/CPrize.h"

#include "platform/physics/NxActor.h"
#include "platform/runtime/BinaryIO.h"
#include "platform/runtime/Random.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CBat.h"
#include "world/objects/ObjectFileAttributes.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/ActorHelpers.h"

#include <tinyxml.h>

CaptionId g_prizeCaption = 0;

namespace {

// The caption of a collected prize: green, low in the middle of the screen.
constexpr std::int32_t kCaptionSize = 24;
constexpr std::uint32_t kCaptionMs = 2000;
constexpr float kCaptionSpeed = 50.0f;
constexpr float kCaptionY = 0.97f;
constexpr DWORD kCaptionColour = 0xFF00FF00;
// Pan -101: the sample keeps its own pan.
constexpr int kOwnPan = -101;
// Outside the main pass (the mirror, the shadows) a prize fallen through the board is not drawn.
constexpr float kBoardTop = 0.0f;
// The longest halo name a saved prize may carry.
constexpr std::uint32_t kMaxHaloName = 4096;

// The halo follows the prize's actor; the particle manager drops it with the actor.
void FollowActor(float* position, float* box, void* owner)
{
    NxVec3 p;
    NxBounds3 b;
    GetActorPositionAndBounds(&p, box ? &b : nullptr, static_cast<NxActor*>(owner));
    position[0] = p.x;
    position[1] = p.y;
    position[2] = p.z;
    if (box) {
        const float corners[6] = {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
        for (int i = 0; i < 6; ++i)
            box[i] = corners[i];
    }
}

void ShowCaption(const std::u16string& text)
{
    const GameEffectHooks& hooks = g_gameEffectHooks;
    // The previous prize's caption gives way; an id of a caption that has
    // ended meanwhile names nothing.
    if (g_prizeCaption && hooks.fadeOutCaption)
        hooks.fadeOutCaption(g_prizeCaption);
    g_prizeCaption = 0;
    CaptionRequest caption;
    caption.fontSize = kCaptionSize;
    caption.text = text;
    caption.duration = kCaptionMs;
    caption.speed = kCaptionSpeed;
    caption.effect = qvx_rand() % 2 == 0 ? 1 : 0;
    caption.centreX = 0.5f;
    caption.centreY = kCaptionY;
    caption.colour = kCaptionColour;
    if (hooks.addCaption)
        g_prizeCaption = hooks.addCaption(caption);
}

} // namespace

CPrize::CPrize() : CGrObject(ObjectType::Prize), description(u"None") { ++g_prizeCount; }

CPrize::~CPrize() { --g_prizeCount; }

void CPrize::Update(DWORD ms, float dt)
{
    if (actor) {
        if (flags & GOF_SHRINKING) {
            actor->setLinearVelocity(NxVec3{0, 0, 0});
        } else if (flags & GOF_CLASS_1000000) {
            NxVec3 v = actor->getLinearVelocity();
            v.z = kSlideSpeed;
            actor->setLinearVelocity(v);
        }
    }
    CGrObject::Update(ms, dt);
}

void CPrize::Render(DWORD ms, float dt)
{
    const bool mainPass = g_objectHooks.isMainPass && g_objectHooks.isMainPass();
    if (!mainPass && actor && actor->getCMassGlobalPosition().y < kBoardTop)
        return;
    // The prize's model keeps its own materials.
    flags &= ~GOF_HAS_MATERIAL;
    CGrObject::Render(ms, dt);
    flags |= GOF_HAS_MATERIAL;
}

void CPrize::OnContact(NxActor* other, std::uint32_t)
{
    CGrObject* object = other ? CGrObject::FromUserData(other->userData) : nullptr;
    if (!object)
        return;
    if (object->type == static_cast<std::int32_t>(ObjectType::Board))
        flags |= GOF_CLASS_1000000;
    else if (object->type == static_cast<std::int32_t>(ObjectType::Bat))
        Collect(static_cast<CBat&>(*object));
}

void CPrize::Collect(CBat& bat)
{
    // A bat with several shapes may report more than one touch in a step.
    if (m_collected)
        return;
    m_collected = true;
    Remove();
    ShowCaption(description);
    if (material) {
        ApplyPrizeEffect(material->name, bat);
        if (g_objectHooks.playSound && !material->deadSound.empty())
            g_objectHooks.playSound(material->deadSound.c_str(), kOwnPan, false);
    }
    AddBrickScore();
}

bool CPrize::Save(qvx::BinaryWriter& file)
{
    // The material is the prize's kind: always named.
    flags |= GOF_HAS_MATERIAL;
    const bool ok = CGrObject::Save(file);
    flags &= ~GOF_HAS_MATERIAL;
    return ok && file.WriteString32(oreol);
}

bool CPrize::Load(qvx::BinaryReader& file)
{
    // The halo keeps its name but is not started again.
    const bool ok = CGrObject::Load(file) && file.ReadString32(oreol, kMaxHaloName);
    flags &= ~GOF_HAS_MATERIAL;
    return ok;
}

void CPrize::LoadExtra(const TiXmlElement* extra)
{
    if (!extra)
        return;
    ObjectAttributes a(*extra);
    // "type" names the prize kind for the level tools; the material is what selects the effect.
    if (a.Has("oreol")) {
        oreol = a.Text("oreol", "");
        if (!oreol.empty() && actor && g_objectHooks.startAttachedParticles) {
            g_objectHooks.startAttachedParticles((oreol + "/oreolshadow").c_str(), &FollowActor, actor);
            g_objectHooks.startAttachedParticles((oreol + "/oreol").c_str(), &FollowActor, actor);
        }
    }
    if (a.Has("description")) {
        const char* key = a.Text("description", "");
        description = g_gameEffectHooks.lookupText ? g_gameEffectHooks.lookupText(key)
                                                   : std::u16string(key, key + std::char_traits<char>::length(key));
    }
}
