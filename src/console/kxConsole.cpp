/*
 * Holds what the console shows and draws it as one text block over a translucent panel. Nothing is
 * drawn until SetDevice has run: it picks the font and lets the panel size itself to the viewport,
 * and Layout then derives the line count, separator and text position from both. Print and
 * ClearLines change the output and mark the text dirty, and Draw has GetDisplayText rebuild it
 * only then. The console owns its command tree and one reference to its font.
 */
#include "console/kxConsole.h"

#include "render/kxStateBlockDX.h"
#include "ui/fonts/kxFontManager.h"

kxConsole::kxConsole(kxFontManager* fontManager) : m_fontManager(fontManager)
{
    m_panel.fill = 0xA0808080;
    m_panel.z = 0.05f;
    m_panel.left = 30;
    m_panel.top = 30;
    m_panel.flags = 3;
    D3DXMatrixIdentity(&m_projection);
    D3DXMatrixIdentity(&m_world);
    D3DXMatrixIdentity(&m_view);
    // Clear heads the top-level list and Colour follows as its sibling, a group with no handler
    // whose children are Text and Bg.
    m_commands = new kxConsoleCommand(
        u"Clear", nullptr, ConsoleClear,
        new kxConsoleCommand(u"Colour",
                             new kxConsoleCommand(u"Text", nullptr, ConsoleColourText,
                                                  new kxConsoleCommand(u"Bg", nullptr, ConsoleColourBg, nullptr)),
                             nullptr, nullptr));
    // Must come before LoadHistory, which writes run bits through ReadHistory and AddHistory.
    m_historyRun.Resize(kHistorySize, false);
    LoadHistory();
}

kxConsole::~kxConsole()
{
    ReleaseFont();
    m_panel.ReleaseDevice();
    m_device = nullptr;
    // Deleting a node frees its children but not its siblings, so the rest of the list goes first.
    m_commands->DeleteNext();
    delete m_commands;
    m_commands = nullptr;
    if (!m_historySaved)
        SaveHistory();
}

kxConsoleCommand* kxConsole::LastCommand() const
{
    kxConsoleCommand* last = m_commands;
    while (last && last->Next())
        last = last->Next();
    return last;
}

void kxConsole::ReleaseFont()
{
    if (m_font)
        m_font->Release();
    m_font = nullptr;
}

HRESULT kxConsole::SetDevice(IDirect3DDevice8* device)
{
    ReleaseFont();
    m_panel.ReleaseDevice();
    m_device = device;
    if (!device)
        return S_OK;
    if (!m_font && m_fontManager)
        SetFont(kxFontManager::kDefaultFontFile, kxFontManager::kDefaultFontSize, 0);
    m_panel.SetDevice(device);
    D3DVIEWPORT8 vp{};
    device->GetViewport(&vp);
    D3DXMatrixOrthoLH(&m_projection, float(vp.Width), float(vp.Height), 1000.0f, -1000.0f);
    D3DXMatrixIdentity(&m_world);
    D3DXMatrixIdentity(&m_view);
    // SetFont lays out with the panel's former size; this pass uses the width and height that
    // m_panel.SetDevice has just worked out.
    Layout();
    return S_OK;
}

void kxConsole::ReleaseDevice()
{
    ReleaseFont();
    m_panel.ReleaseDevice();
    m_device = nullptr;
}

void kxConsole::SetFont(const char* file, std::int32_t size, BYTE style)
{
    if (!file || size <= 0)
        return;
    m_fontName = file;
    m_fontSize = size;
    ReleaseFont();
    if (!m_device || !m_fontManager)
        return;
    m_font = m_fontManager->GetFont(file, size, style);
    if (!m_font)
        m_font = m_fontManager->GetFont(kxFontManager::kDefaultFontFile, kxFontManager::kDefaultFontSize, style);
    // This reference is the one ReleaseFont gives back.
    if (m_font)
        m_font->AddRef();
    Layout();
}

void kxConsole::Layout()
{
    if (!m_font)
        return;
    m_lineCount = 10;
    const int h = int(m_font->GetLineHeight() * m_lineSpacing + 0.5f);
    // Two line heights are set aside for the separator and the input line. With h 16 and a panel
    // 540 high, (540 - 32) / 16 gives 31 lines; a result of 2 or less falls back to 10.
    if (h > 0) {
        m_lineCount = (m_panel.height - 2 * h) / h;
        if (m_lineCount <= 2)
            m_lineCount = 10;
    }
    // Refills the output with blank lines to the new count, so a layout discards what was printed.
    ClearLines();
    std::int32_t dashWidth = 0, dashHeight = 0;
    int dashes = 20;
    if (m_font->MeasureText(u"-", &dashWidth, &dashHeight) && dashWidth > 0)
        dashes = m_panel.width / dashWidth;
    m_separator.assign(std::size_t(dashes > 0 ? dashes : 0), u'-');
    m_textX = float(m_panel.left + 3);
    m_textY = float(m_panel.top + 3);
}

void kxConsole::Print(WideStringView line)
{
    m_output.emplace_back(line);
    // One line leaves for each added, so a list filled by ClearLines keeps its length: 10 becomes
    // 11, then 10 again.
    if (int(m_output.size()) >= m_lineCount)
        m_output.pop_front();
    m_dirty = true;
}

void kxConsole::ClearLines()
{
    m_output.assign(std::size_t(m_lineCount), WideString());
    m_dirty = true;
}

void kxConsole::SetBackgroundColour(int red, int green, int blue, int alpha)
{
    // Nothing is clamped here: each part must be 0-255, as a larger red would spill into alpha.
    // Red 16, green 32, blue 48 and alpha 160 give 0xA0102030.
    SetBackgroundValue((DWORD(alpha) << 24) | (DWORD(red) << 16) | (DWORD(green) << 8) | DWORD(blue));
}

void kxConsole::SetBackgroundValue(DWORD argb)
{
    m_panel.fill = argb;
    // The colour is stored in the vertices, so the buffer is rebuilt; with no device the value
    // just waits for the next SetDevice.
    m_panel.SetDevice(m_device);
}

const WideString& kxConsole::GetDisplayText()
{
    if (m_dirty) {
        m_dirty = false;
        m_displayText.clear();
        for (const WideString& line : m_output) {
            m_displayText += u'>';
            m_displayText += line;
            m_displayText += u'\n';
        }
        m_displayText += m_separator;
        m_displayText += u'\n';
        m_displayText += u'>';
        m_displayText += m_inputLine;
        m_displayText += u'_';
    }
    return m_displayText;
}

void kxConsole::Draw()
{
    if (!m_device)
        return;
    D3DMATRIX view, world, projection;
    m_device->GetTransform(D3DTS_VIEW, &view);
    m_device->GetTransform(D3DTS_WORLD, &world);
    m_device->GetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetTransform(D3DTS_VIEW, &m_view);
    m_device->SetTransform(D3DTS_WORLD, &m_world);
    m_device->SetTransform(D3DTS_PROJECTION, &m_projection);
    {
        kxStateBlockDX states(m_device);
        states.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        states.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        states.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        states.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        states.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        states.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        states.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_CURRENT);
        states.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        states.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        m_panel.Draw();
        states.Restore();
        states.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        states.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        states.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        states.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        states.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
        states.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        const WideString& text = GetDisplayText();
        if (m_font) {
            m_font->DrawText(text, m_textX, m_textY, 0.04f, m_lineSpacing, m_textColour, 0);
            // The frame's text queue was flushed before the console; its own
            // text goes out now, over the panel.
            if (m_fontManager)
                m_fontManager->Flush();
        }
    }
    // Put back only after Flush, because the console's text must go out under its own matrices.
    m_device->SetTransform(D3DTS_VIEW, &view);
    m_device->SetTransform(D3DTS_WORLD, &world);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
}
