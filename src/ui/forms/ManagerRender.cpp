// The form manager's device side: binding the device and the letterbox,
// the two drawing passes, the cursor pass, and what elements ask of it while
// they draw (room in the batch, text, mapping and fonts).
#include <algorithm>
#include <cmath>

#include "render/kxStateBlockDX.h"
#include "ui/forms/FormFonts.h"
#include "ui/forms/SmallElements.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"

namespace {

constexpr DWORD kFormVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr float kFourThirds = 1.3333333f;
const char kDefaultFont[] = "Tahoma.ttf";
constexpr std::int32_t kDefaultFontSize = 10;

} // namespace

void kxFormDXManager::SetRecorder(kxFormDrawRecorder* recorder, std::int32_t width, std::int32_t height)
{
    m_recorder = recorder;
    if (!m_device) {
        m_screen[0] = 0;
        m_screen[1] = width;
        m_screen[2] = 0;
        m_screen[3] = height;
        std::copy(std::begin(m_screen), std::end(m_screen), m_letterbox);
        m_viewport = D3DVIEWPORT8{0, 0, DWORD(width), DWORD(height), 0.0f, 1.0f};
    }
}

HRESULT kxFormDXManager::SetDevice(IDirect3DDevice8* device)
{
    ReleaseDevice(true);
    m_device = device;
    if (!device)
        return S_OK;
    device->GetViewport(&m_viewport);
    const DWORD W = m_viewport.Width, H = m_viewport.Height;
    m_screen[0] = 0;
    m_screen[1] = static_cast<std::int32_t>(W);
    m_screen[2] = 0;
    m_screen[3] = static_cast<std::int32_t>(H);
    std::copy(std::begin(m_screen), std::end(m_screen), m_letterbox);
    m_scaleX = m_scaleY = 1.0f;
    m_offsetX = m_offsetY = 0.0f;
    const float a = m_aspect;
    if (a > 0.0f && W > 0 && H > 0) {
        const float r = (static_cast<float>(W) / static_cast<float>(H)) / kFourThirds;
        if (a > r || (a == r && a > 1.0f)) {
            const DWORD width = static_cast<DWORD>(std::lround(static_cast<float>(W) / a));
            m_viewport.X = (W - std::min(width, W)) / 2;
            m_viewport.Width = std::min(width, W);
        } else {
            const DWORD height = static_cast<DWORD>(std::lround(static_cast<float>(H) * a));
            m_viewport.Y = (H - std::min(height, H)) / 2;
            m_viewport.Height = std::min(height, H);
        }
        m_letterbox[0] = static_cast<std::int32_t>(m_viewport.X);
        m_letterbox[1] = static_cast<std::int32_t>(m_viewport.X + m_viewport.Width);
        m_letterbox[2] = static_cast<std::int32_t>(m_viewport.Y);
        m_letterbox[3] = static_cast<std::int32_t>(m_viewport.Y + m_viewport.Height);
        m_scaleX = static_cast<float>(m_letterbox[1] - m_letterbox[0]) / static_cast<float>(W);
        m_scaleY = static_cast<float>(m_letterbox[3] - m_letterbox[2]) / static_cast<float>(H);
        m_offsetX = static_cast<float>(m_letterbox[0] - m_screen[0]);
        m_offsetY = static_cast<float>(m_letterbox[2] - m_screen[2]);
    }
    m_batch.CreateBuffer(device, kFormVertexFormat, sizeof(kxFormVertex), kBatchVertices);
    for (auto& owned : m_owned)
        owned->Layout();
    return S_OK;
}

void kxFormDXManager::ReleaseDevice(bool forgetDevice)
{
    if (!m_device)
        return;
    for (auto& owned : m_owned)
        owned->ReleaseResources();
    m_batch.ReleaseBuffer(forgetDevice);
    if (forgetDevice)
        m_device = nullptr;
}

kxFormRect kxFormDXManager::MapRect(const kxFormRect& r) const
{
    if (!LetterboxInForce())
        return r;
    kxFormRect out;
    out.left = r.left * m_scaleX + m_offsetX;
    out.right = out.left + (r.right - r.left) * m_scaleX;
    out.top = r.top * m_scaleY + m_offsetY;
    out.bottom = out.top + (r.bottom - r.top) * m_scaleY;
    return out;
}

void kxFormDXManager::GetElementFonts(const char* fontName, std::int32_t size, std::int32_t style, kxFontDX*& plain,
                                      kxFontDX*& scaled) const
{
    plain = scaled = nullptr;
    const kxFormFontCalls& fonts = FormFonts();
    if (!m_fonts || !fonts.getFont)
        return;
    plain = fonts.getFont(m_fonts, fontName, size, style);
    scaled = m_aspect > 0.0f
                 ? fonts.getFont(m_fonts, fontName, static_cast<std::int32_t>(std::lround(size * m_scaleY)), style)
                 : plain;
}

kxFontDX* kxFormDXManager::GetDefaultFont(kxFontSettings& settings) const
{
    settings.name = kDefaultFont;
    settings.size = kDefaultFontSize;
    settings.lineSpacing = 1.0f;
    const kxFormFontCalls& fonts = FormFonts();
    return m_fonts && fonts.getFont ? fonts.getFont(m_fonts, kDefaultFont, kDefaultFontSize, 0) : nullptr;
}

void kxFormDXManager::FlushRecord()
{
    if (m_recorder && m_pending.count > 0)
        m_recorder->OnVertices(m_recordScratch.data(), m_pending.count, m_pending.type, m_pending.texture,
                               m_pending.callback, m_pending.element);
    m_pending = PendingRecord{};
}

kxFormVertex* kxFormDXManager::ReserveVertices(std::int32_t count, D3DPRIMITIVETYPE type,
                                               IDirect3DBaseTexture8* texture, kxBatchCallback callback, void* element)
{
    if (count < 1)
        return nullptr;
    if (m_recorder) {
        FlushRecord();
        m_recordScratch.assign(std::size_t(count), kxFormVertex{});
        m_pending = PendingRecord{count, type, texture, callback, element};
        return m_recordScratch.data();
    }
    if (!m_batchOpen)
        return nullptr;
    return static_cast<kxFormVertex*>(m_batch.Reserve(count, type, texture, callback, element));
}

void kxFormDXManager::QueueText(kxFontDX* font, const kxFormTextDraw& draw)
{
    if (m_recorder) {
        m_recorder->OnText(font, draw);
        return;
    }
    if (FormFonts().draw)
        FormFonts().draw(font, draw);
}

void kxFormDXManager::SetStates(kxStateBlockDX& block)
{
    block.SetRenderState(D3DRS_ZENABLE, 0);
    block.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    block.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    block.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    block.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    block.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    block.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    block.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    block.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    block.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    block.SetTextureStageState(0, D3DTSS_MINFILTER, m_minFilter);
    block.SetTextureStageState(0, D3DTSS_MAGFILTER, m_magFilter);
    block.SetTextureStageState(0, D3DTSS_MIPFILTER, m_mipFilter);
    block.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

bool kxFormDXManager::Render()
{
    SweepHidingSet();
    if (!CanDraw() || m_drawList.empty())
        return false;
    // Form by form, each one's images and then its texts: with every image
    // first and every text after, the texts of a form under a dialog would
    // show through the dialog's background (depth testing is off).
    const std::vector<kxFormDX*> drawn = m_drawList;
    if (m_recorder && !m_device) {
        for (kxFormDX* form : drawn) {
            form->RenderImages();
            FlushRecord();
            form->RenderText();
        }
        return true;
    }
    D3DVIEWPORT8 saved{};
    const bool letterbox = IntroPlaying() && m_aspect > 0.0f;
    if (letterbox) {
        m_device->GetViewport(&saved);
        m_device->SetViewport(&m_viewport);
    }
    kxStateBlockDX block(m_device);
    SetStates(block);
    for (kxFormDX* form : drawn) {
        if (m_batch.Begin(false)) {
            m_batchOpen = true;
            form->RenderImages();
            m_batchOpen = false;
            m_batch.Flush(false);
        }
        form->RenderText();
        if (m_fonts && FormFonts().flush)
            FormFonts().flush(m_fonts);
    }
    if (letterbox)
        m_device->SetViewport(&saved);
    block.Restore();
    return true;
}

bool kxFormDXManager::RenderCursor()
{
    if (!m_cursor)
        return false;
    if (m_recorder && !m_device) {
        m_cursor->RenderImages();
        FlushRecord();
        return true;
    }
    if (!m_device)
        return false;
    kxStateBlockDX block(m_device);
    SetStates(block);
    const bool begun = m_batch.Begin(false);
    if (begun) {
        m_batchOpen = true;
        m_cursor->RenderImages();
        m_batchOpen = false;
        m_batch.Flush(false);
    }
    block.Restore();
    return begun;
}
