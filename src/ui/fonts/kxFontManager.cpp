/*
 * Creates fonts on demand, shares them between callers and draws a frame's text in one batch.
 * GetFont needs a device, so SetDevice comes first; QueueText then collects items and Flush draws
 * them in queue order. The growth count of the character set links the two halves: queueing may
 * raise it, and Flush compares it with the count of the last build. ReleaseDevice keeps the font
 * objects, and a later SetDevice binds them again.
 */
#include "ui/fonts/kxFontManager.h"

#include <algorithm>

#include "platform/fonts/SystemFonts.h"
#include "platform/runtime/FileSystem.h"
#include "render/kxStateBlockDX.h"
#include "ui/text/kxCharset.h"

// The character set is held by reference and must outlive the manager.
kxFontManager::kxFontManager(kxCharset& charset) : m_charset(charset) {}

kxFontManager::~kxFontManager()
{
    ReleaseDevice();
    // Queued items hold plain font pointers, so they go before the fonts they point to.
    m_queue.clear();
    m_fonts.clear();
}

void kxFontManager::SetFolder(const std::string& folder) { m_folder.SetBase(folder.c_str()); }

bool kxFontManager::MakeKey(const char* name, std::string& key)
{
    const std::string text = name;
    // A dot anywhere in the name selects the file branch, which does not test that the file
    // exists. No separator is inserted either, so the folder path has to end with one.
    if (text.find('.') != std::string::npos) {
        key = std::string(m_folder.GetCurrent()) + text;
        return true;
    }
    key = m_registry.FindFile(text);
    return !key.empty();
}

kxFontDX* kxFontManager::GetFont(const char* name, std::int32_t size, BYTE style)
{
    if (!name || !*name || !m_device || size <= 0)
        return nullptr;
    std::string key;
    if (!MakeKey(name, key))
        return nullptr;
    // Size and style are not part of the key, so the fonts sharing a file are compared one by one.
    const auto range = m_fonts.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->GetSize() == size && it->second->GetStyle() == style)
            return it->second.Get();
    kxRefPtr<kxFontDX> font(new kxFontDX(m_device, key, size, &m_charset, style, m_backEnd));
    font->SetFontManager(this);
    // A font that cannot bind is dropped here before it reaches the map, so the next request for
    // it tries again.
    if (!font->SetDevice(m_device))
        return nullptr;
    // The pointer is taken before the move empties the local reference; the map then owns the font
    // and the caller only borrows it.
    kxFontDX* made = font.Get();
    m_fonts.emplace(key, std::move(font));
    return made;
}

kxFontDX* kxFontManager::GetDefaultFont(std::string& name, std::int32_t& size, float& lineSpacing)
{
    // The caller's fields are set even when the font itself cannot be made and the result is null.
    name = kDefaultFontFile;
    size = kDefaultFontSize;
    lineSpacing = 1.0f;
    return GetFont(kDefaultFontFile, kDefaultFontSize, 0);
}

std::string kxFontManager::FallbackFile(const std::string& faceName) const
{
    std::string file = qvx::FindSystemFontFile(faceName);
    if (!file.empty())
        return file;
    file = std::string(m_folder.GetCurrent()) + kShippedFontFile;
    return qvx::FileExists(file) ? file : std::string();
}

void kxFontManager::SetDevice(IDirect3DDevice8* device)
{
    m_device = device;
    // A null device only clears the pointer; letting go of the fonts' and the pool's device
    // resources is the work of ReleaseDevice.
    if (!device)
        return;
    for (auto& entry : m_fonts)
        entry.second->SetDevice(device);
    // Recorded after the fonts are rebuilt, so the next Flush does not build the same atlases
    // again.
    m_builtGrowth = m_charset.GetGrowthCount();
    m_pool.CreateBuffer(device, kxGlyphVertexFormat, INT(sizeof(kxGlyphVertex)), kPoolVertices);
}

void kxFontManager::ReleaseDevice()
{
    for (auto& entry : m_fonts)
        entry.second->ReleaseDevice();
    m_pool.ReleaseBuffer(true);
    m_device = nullptr;
}

void kxFontManager::QueueText(kxFontDX* font, WideStringView text, float x, float y, float z, float spacing,
                              DWORD colour, bool shadowed, DWORD shadowColour, float shadowX, float shadowY,
                              BYTE flags, const float* transform, kxFontCharacterCallback callback, void* user)
{
    if (!font || text.empty())
        return;
    // Whatever is drawn must be in the atlases: names typed or downloaded at
    // run time join the set here, and Flush rebuilds before drawing them.
    m_charset.AddCharacters(text);
    // The text is copied, so the caller's buffer may go away after this call. The font and user
    // pointers are stored as they are and must stay valid until Flush. Without a transform the
    // item keeps 1, 0, 0, 1, the identity.
    QueuedText item{WideString(text), x, y, z, spacing, colour, shadowColour, shadowX, shadowY, {1.0f, 0.0f, 0.0f, 1.0f},
                    font, callback, user, flags, shadowed};
    if (transform)
        std::copy(transform, transform + 4, item.transform);
    m_queue.push_back(std::move(item));
}

void kxFontManager::RebuildIfCharsetGrew()
{
    if (m_charset.GetGrowthCount() == m_builtGrowth)
        return;
    // Binding the same device again is what rebuilds the atlases, so one new character costs a
    // rebuild of each font held.
    for (auto& entry : m_fonts)
        entry.second->SetDevice(m_device);
    m_builtGrowth = m_charset.GetGrowthCount();
}

void kxFontManager::Flush()
{
    if (!m_device || m_queue.empty())
        return;
    RebuildIfCharsetGrew();
    kxStateBlockDX states(m_device);
    states.SetRenderState(D3DRS_ZENABLE, FALSE);
    states.SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // With ZENABLE off the depth comparison is not applied, so NEVER rejects no pixels.
    states.SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER);
    states.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    states.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    states.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The 8-bit atlas holds coverage only: the colour is the vertex's.
    states.SetTextureStageState(0, D3DTSS_COLOROP,
                                m_backEnd == kxFontDX::kBackEndFreeType ? D3DTOP_SELECTARG2 : D3DTOP_MODULATE);
    states.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    states.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // The final alpha is glyph coverage times vertex alpha: coverage 128 under a vertex alpha of
    // 128 gives about 64.
    states.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    states.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    states.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    states.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    states.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    states.SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    states.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);

    std::vector<QueuedText> queue;
    // Swapping the queue out first means text queued by a callback during drawing waits for the
    // next Flush and cannot disturb this loop. If the pool fails to begin, the items taken are
    // dropped.
    queue.swap(m_queue);
    if (m_pool.Begin(false)) {
        for (const QueuedText& item : queue) {
            if (item.shadowed)
                item.font->DrawTextShadowed(item.text, item.x, item.y, item.z, item.spacing, item.colour,
                                            item.shadowColour, item.shadowX, item.shadowY, item.flags, item.transform,
                                            item.callback, item.user, &m_pool);
            else
                item.font->DrawText(item.text, item.x, item.y, item.z, item.spacing, item.colour, item.flags,
                                    item.transform, item.callback, item.user, &m_pool);
        }
        // Vertices still in the pool must be drawn while the text states are set, hence before
        // Restore.
        m_pool.Flush(false);
    }
    m_device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    m_device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    states.Restore();
}
