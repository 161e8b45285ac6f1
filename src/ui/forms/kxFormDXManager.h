#pragma once
// The one owner of every form of the game. It loads forms and cursor forms
// from the form files on first use and keeps them for the rest of the run,
// shows and hides them, keeps the list of forms being drawn in drawing order,
// hands window input to them, advances and draws them, draws the cursor
// form, plays the intro slideshow, creates slide-in bars and maps the
// interface into a letterbox while the intro plays.
//
// Rules:
// - Forms are never deleted during a run; each is deleted once at the end,
//   whatever the number of names it stands under.
// - Every dispatch (input, update, drawing) walks a snapshot of the draw
//   list, so an event handler may show, hide and load forms meanwhile: a form
//   added during a dispatch sees the next message, not this one.
// - Names from data and from the game never leave the forms folder.
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/kxBitArray.h"
#include "foundation/kxFolder.h"
#include "platform/d3d8/D3D8.h"
#include "render/kxVertexBatchDX.h"
#include "ui/forms/FormFonts.h"
#include "ui/forms/kxFormDXEvent.h"
#include "ui/forms/kxFormDXTypes.h"

class TiXmlElement;
class kxFormDX;
class kxFormDXBar;
class kxFormDXCursor;
class kxFormDXElement;
class kxFontManager;
class kxFormDXManager;
class kxLanguageManager;
class kxTextureManagerDX;

namespace FormManagerFlag {
enum : std::int32_t { Editor = 0, CtrlDown = 1, ShiftDown = 2, ButtonDown = 3, KeepSystemCursor = 4, IntroPlaying = 5 };
constexpr std::int32_t Count = 7;
} // namespace FormManagerFlag

// What the drawing passes produce, for tests and tools that run without a
// device: every quad run the elements reserve, and every text they draw.
class kxFormDrawRecorder {
public:
    virtual ~kxFormDrawRecorder() = default;
    virtual void OnVertices(const kxFormVertex* vertices, std::int32_t count, D3DPRIMITIVETYPE type,
                            IDirect3DBaseTexture8* texture, kxBatchCallback callback, const void* element) = 0;
    virtual void OnText(kxFontDX* font, const kxFormTextDraw& draw) = 0;
};

struct IntroSlide {
    IntroSlide(kxFormDX* form, std::int32_t showMs, std::int32_t fadeMs, bool mouseExit);
    bool Step(kxFormDXManager& manager);
    void Restore();

    kxFormDX* form = nullptr;
    bool started = false;
    bool mouseExit = false;
    float showTime = 0, savedShowTime = 0;
    float fadeTime = 0, savedFadeTime = 0;
    bool savedNoFading = false;
    bool savedHideOnClick = false;
};

class kxFormDXManager {
public:
    static constexpr std::int32_t kBatchVertices = 2000;

    explicit kxFormDXManager(kxLanguageManager& languages);
    ~kxFormDXManager();
    kxFormDXManager(const kxFormDXManager&) = delete;
    kxFormDXManager& operator=(const kxFormDXManager&) = delete;

    // --- Start-up ---
    void SetFolder(const std::string& folder);
    void SetTextureManager(kxTextureManagerDX* textures) { m_textures = textures; }
    void SetTextureFilters(DWORD minFilter, DWORD magFilter, DWORD mipFilter);
    void SetFontManager(kxFontManager* fonts) { m_fonts = fonts; }
    void SetEventCallback(kxFormDXEventCallback callback, void* user);
    void SetScreenAspectFactor(float factor) { m_aspect = factor; }
    void SetKeepSystemCursor(bool keep) { SetFlag(FormManagerFlag::KeepSystemCursor, keep); }
    void SetLanguageManager(kxLanguageManager* languages) { m_languages = languages; }

    HRESULT SetDevice(IDirect3DDevice8* device);
    void ReleaseDevice(bool forgetDevice);
    HRESULT Release()
    {
        ReleaseDevice(true);
        return S_OK;
    }
    // Draws into the recorder in place of a device, on a screen of the given size.
    void SetRecorder(kxFormDrawRecorder* recorder, std::int32_t width, std::int32_t height);

    // --- Forms ---
    kxFormDX* GetForm(const char* name);
    bool ShowForm(const char* name, bool show);
    bool Show(kxFormDXElement* form, bool show);
    void HideAllForms();
    kxFormDXElement* SetCursor(const char* name);
    bool ClearCursor();
    kxFormDXElement* GetCurrentCursor() const { return m_cursor; }
    // Forms in the draw list (shown, or hidden and still fading out).
    int GetShownFormCount() const { return static_cast<int>(m_drawList.size()); }
    const std::vector<kxFormDX*>& DrawList() const { return m_drawList; }
    bool IsDrawn(const kxFormDXElement* form) const;
    void SetDrawn(kxFormDX* form, bool drawn, bool reassign);
    void AssignDepths();

    // --- Input, update, drawing ---
    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool OnMouseMove(std::int32_t x, std::int32_t y);
    bool OnMouseButton(std::int32_t button, bool down, std::int32_t x, std::int32_t y);
    bool OnDoubleClick(std::int32_t button, std::int32_t x, std::int32_t y);
    bool OnKey(UINT virtualKey, LPARAM keyData, bool down);
    kxFormDXElement* ElementAt(std::int32_t x, std::int32_t y);
    void Update(DWORD dt);
    bool Render();
    bool RenderCursor();

    // --- Intro slideshow ---
    bool PlayIntro(const char* name);
    void ClearSlides();
    bool IntroPlaying() const { return HasFlag(FormManagerFlag::IntroPlaying); }

    // --- Bars ---
    kxFormDXBar* CreateBar(float x, float y, float itemWidth, float itemHeight, float spacing, std::int32_t edge,
                           const char* name);
    bool RegisterBar(kxFormDXBar* bar);
    kxFormDXElement* FindBar(const char* name);

    // --- Form files ---
    static std::int32_t TagToType(const char* tag);
    static const char* TypeToTag(kxFormDXElementType type);
    kxFormDXElement* ReadElement(const TiXmlElement* xml, int encoding, float depthArgument,
                                 kxFormDXElement* target);
    void WriteElement(TiXmlElement* xml, const kxFormDXElement* element) const;
    bool ReadFontSettings(const TiXmlElement& xml, kxFontSettings& settings, std::string* nameSource);
    void WriteFontSettings(TiXmlElement& xml, const kxFormDXElement& element) const;
    // The text for an attribute value (a language key, or the text itself in
    // the file's encoding); false when it is not valid text.
    bool TranslateText(const char* value, int encoding, WideString& out) const;
    // Marks the form being read as bad; the reader then drops it whole.
    bool Fail(const char* why);
    const std::string& LastReadError() const { return m_readError; }
    // Where the manager reports forms it refused (bad files); none by default.
    void SetLog(void (*log)(const char* line)) { m_log = log; }

    // --- What elements ask of their manager ---
    float ScreenWidth() const { return static_cast<float>(m_screen[1] - m_screen[0]); }
    float ScreenHeight() const { return static_cast<float>(m_screen[3] - m_screen[2]); }
    bool CanDraw() const { return m_device != nullptr || m_recorder != nullptr; }
    IDirect3DDevice8* Device() const { return m_device; }
    kxTextureManagerDX* Textures() const { return m_textures; }
    kxFontManager* Fonts() const { return m_fonts; }
    bool HasFlag(std::int32_t bit) const { return m_flags.TestBit(bit); }
    void SetFlag(std::int32_t bit, bool on) { m_flags.SetBit(bit, on); }
    bool IsEditor() const { return HasFlag(FormManagerFlag::Editor); }
    bool LetterboxInForce() const { return IntroPlaying() && m_aspect != 0.0f; }
    kxFormRect MapRect(const kxFormRect& r) const;
    void GetElementFonts(const char* fontName, std::int32_t size, std::int32_t style, kxFontDX*& plain,
                         kxFontDX*& scaled) const;
    kxFontDX* GetDefaultFont(kxFontSettings& settings) const;
    // Room in the frame's quad batch; null when there is none.
    kxFormVertex* ReserveVertices(std::int32_t count, D3DPRIMITIVETYPE type, IDirect3DBaseTexture8* texture,
                                  kxBatchCallback callback, void* element);
    void QueueText(kxFontDX* font, const kxFormTextDraw& draw);
    float AspectFactor() const { return m_aspect; }
    const D3DVIEWPORT8& Viewport() const { return m_viewport; }
    const std::int32_t* Letterbox() const { return m_letterbox; }
    void SetGrid(std::int32_t columns, std::int32_t rows);
    std::int32_t GridColumns() const { return m_gridColumns; }
    std::int32_t GridRows() const { return m_gridRows; }
    kxFormDXEventCallback Callback() const { return m_callback; }
    void* CallbackUser() const { return m_user; }
    const char* FormsFolder() const { return m_folder.GetBase(); }

private:
    enum class Kind { Form, Cursor };
    kxFormDXElement* ReadTree(const TiXmlElement* xml, int encoding, float depthArgument, kxFormDXElement* target,
                              int level);
    void Log(const std::string& line) const;
    kxFormDXElement* LoadForm(const std::string& name, Kind kind, std::string& handedBack);
    bool FindFormFile(const std::string& file, std::string& path);
    void SweepHidingSet();
    void SetStates(class kxStateBlockDX& block);
    void FlushRecord();
    void OwnForm(kxFormDX* form);

    kxTextureManagerDX* m_textures = nullptr;
    kxFontManager* m_fonts = nullptr;
    kxVertexBatchDX m_batch;
    kxFormDXEventCallback m_callback = nullptr;
    void* m_user = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    std::unordered_map<std::string, kxFormDX*> m_forms;
    std::unordered_map<std::string, kxFormDXElement*> m_cursors;
    std::vector<std::unique_ptr<kxFormDXElement>> m_owned; // every form, bar and cursor once
    std::set<kxFormDX*> m_hiding;
    std::vector<kxFormDX*> m_drawList;
    kxFolder m_folder;
    std::int32_t m_screen[4] = {0, 0, 0, 0};    // left, right, top, bottom
    std::int32_t m_letterbox[4] = {0, 0, 0, 0}; // left, right, top, bottom
    kxBitArray m_flags;
    std::int32_t m_gridColumns = 12, m_gridRows = 10;
    DWORD m_gridColour = 0xFF0F0F0F;
    std::int32_t m_mouseX = 0, m_mouseY = 0;
    kxFormDXElement* m_cursor = nullptr;
    std::list<IntroSlide> m_slides;
    D3DVIEWPORT8 m_viewport{};
    float m_aspect = 0.0f;
    float m_scaleX = 1.0f, m_scaleY = 1.0f;
    float m_offsetX = 0.0f, m_offsetY = 0.0f;
    kxLanguageManager* m_languages = nullptr;
    DWORD m_minFilter = D3DTEXF_POINT, m_mipFilter = D3DTEXF_POINT, m_magFilter = D3DTEXF_POINT;
    kxFormDrawRecorder* m_recorder = nullptr;
    std::vector<kxFormVertex> m_recordScratch;
    struct PendingRecord {
        std::int32_t count = 0;
        D3DPRIMITIVETYPE type = D3DPT_TRIANGLESTRIP;
        IDirect3DBaseTexture8* texture = nullptr;
        kxBatchCallback callback = nullptr;
        const void* element = nullptr;
    } m_pending;
    bool m_batchOpen = false;
    std::string m_readError;
    int m_readCount = 0;
    void (*m_log)(const char* line) = nullptr;
};
