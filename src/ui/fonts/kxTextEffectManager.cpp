/*
 * Keeps the live captions in one list and takes them from creation through stepping to drawing.
 * AddCaption builds a caption, binds its font and appends it; Update steps the list and erases
 * each caption whose Step returns false; Render sets the device states, lets the captions queue
 * their text and then flushes the font manager. AddCaption gives nothing until SetFontManager has
 * been called, and Render does nothing until SetDevice has. The device and the font manager are
 * held as plain pointers that this code does not release.
 */
#include "ui/fonts/kxTextEffectManager.h"

#include <algorithm>

#include "platform/d3d8/D3D8.h"
#include "ui/fonts/kxFontManager.h"

namespace {

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

} // namespace

kxTextEffectManager::kxTextEffectManager() = default;
kxTextEffectManager::~kxTextEffectManager() = default;

void kxTextEffectManager::SetFontManager(kxFontManager* fonts) { m_fonts = fonts; }

void kxTextEffectManager::ReleaseDevice()
{
    // Only the font pointers are dropped. The captions keep their text, phase and timer, so they
    // go on from where they were once SetDevice binds them again.
    for (auto& caption : m_captions)
        caption->UnbindFont();
}

void kxTextEffectManager::SetDevice(IDirect3DDevice8* device)
{
    ReleaseDevice();
    m_device = device;
    if (!device)
        return;
    for (auto& caption : m_captions)
        caption->BindFont(m_fonts);
}

kxTextEffectHandle kxTextEffectManager::AddCaption(const char* fontName, std::int32_t fontSize, WideStringView text,
                                                   std::uint32_t duration, float speed, std::int32_t effect,
                                                   float centreX, float centreY, float depth, float lineSpacing,
                                                   DWORD colour, DWORD shadowColour, float shadowX, float shadowY)
{
    if (!m_fonts)
        return {};
    auto caption = std::make_unique<kxTextEffect>();
    // Ids start at 1 and only grow, which leaves 0 free to mean an empty handle.
    caption->id = m_nextId++;
    caption->fontName = fontName ? fontName : "";
    caption->fontSize = fontSize;
    // Written this way round, the test also turns a NaN into 1, since a comparison with NaN is
    // false.
    caption->speed = speed > 0.0f ? speed : 1.0f;
    caption->text = WideString(text);
    caption->effect = std::clamp<std::int32_t>(effect, kxTextEffect::Fade, kxTextEffect::Bounce);
    caption->drawMode = (shadowX != 0.0f || shadowY != 0.0f) ? kxTextEffect::Shadowed : kxTextEffect::Plain;
    caption->duration = caption->timer = float(duration);
    caption->x = caption->centreX = centreX;
    caption->y = caption->centreY = centreY;
    caption->depth = depth;
    caption->lineSpacing = lineSpacing;
    caption->colour = caption->startColour = colour;
    caption->shadowColour = caption->startShadowColour = shadowColour;
    caption->shadowX = shadowX;
    caption->shadowY = shadowY;
    // Sized from caption->text, so the text has to be set before this.
    caption->letters.assign(caption->text.size(), kxTextEffectLetter{});
    caption->BindFont(m_fonts);
    // Taken before the move below, after which caption is null.
    const kxTextEffectHandle handle{caption->id};
    m_captions.push_back(std::move(caption));
    return handle;
}

kxTextEffect* kxTextEffectManager::Find(kxTextEffectHandle handle) const
{
    if (!handle)
        return nullptr;
    for (const auto& caption : m_captions)
        if (caption->id == handle.id)
            return caption.get();
    return nullptr;
}

void kxTextEffectManager::FadeOut(kxTextEffectHandle& handle)
{
    if (kxTextEffect* caption = Find(handle))
        caption->StartFadeOut();
    handle = {};
}

void kxTextEffectManager::FadeOutAll()
{
    for (auto& caption : m_captions)
        caption->StartFadeOut();
}

void kxTextEffectManager::Update(DWORD ms)
{
    const float dt = float(ms);
    // erase returns the element after the removed one, so the iterator is advanced by hand only
    // past captions that live on.
    for (auto it = m_captions.begin(); it != m_captions.end();) {
        if ((*it)->Step(dt))
            ++it;
        else
            it = m_captions.erase(it);
    }
}

void kxTextEffectManager::Render()
{
    if (m_captions.empty() || !m_device)
        return;
    D3DMATRIX world;
    // GetTransform can fail, for instance on a pure device; world then holds nothing usable and
    // the restore below is skipped.
    const bool savedWorld = SUCCEEDED(m_device->GetTransform(D3DTS_WORLD, &world));
    const D3DMATRIX identity = Identity();
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Draw only queues, so the flush has to come while the identity world and the states above are
    // still in force.
    for (auto& caption : m_captions)
        caption->Draw();
    if (m_fonts)
        m_fonts->Flush();
    if (savedWorld)
        m_device->SetTransform(D3DTS_WORLD, &world);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}
