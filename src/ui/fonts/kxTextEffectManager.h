#pragma once
// The animated captions: created by AddCaption, stepped every game step,
// drawn over the scene through the font manager's queue.
//
// A caption is reached through the handle AddCaption returns, never through
// its address: a handle names one caption for good, so a handle kept past its
// caption's end can never fade a newer caption that happens to reuse the
// memory.
#include <cstdint>
#include <list>
#include <memory>

#include "platform/base/WinTypes.h"
#include "platform/runtime/WideText.h"
#include "ui/fonts/kxTextEffect.h"

class kxFontManager;
class IDirect3DDevice8;

struct kxTextEffectHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class kxTextEffectManager {
public:
    kxTextEffectManager();
    ~kxTextEffectManager();

    void SetFontManager(kxFontManager* fonts);
    // Binds every caption's font again and centres it anew (the pixel size
    // may have changed); a null device only unbinds.
    void SetDevice(IDirect3DDevice8* device);
    void ReleaseDevice();

    // An empty handle without a font manager. duration in ms (the hold time
    // of pop and bounce, the whole life of a fade); a speed not above 0 is 1;
    // effect 0 fade, 1 pop, 2 bounce; a shadow is drawn when either offset is
    // not 0.
    kxTextEffectHandle AddCaption(const char* fontName, std::int32_t fontSize, WideStringView text,
                                  std::uint32_t duration, float speed, std::int32_t effect, float centreX,
                                  float centreY, float depth, float lineSpacing, DWORD colour, DWORD shadowColour,
                                  float shadowX, float shadowY);
    // Starts that caption's fade-out if it still lives; the handle is
    // emptied in any case.
    void FadeOut(kxTextEffectHandle& handle);
    void FadeOutAll();

    void Update(DWORD ms);
    void Render();

    // The caption of a handle; null once it has ended.
    kxTextEffect* Find(kxTextEffectHandle handle) const;
    std::size_t GetCount() const { return m_captions.size(); }
    IDirect3DDevice8* GetDevice() const { return m_device; }

private:
    IDirect3DDevice8* m_device = nullptr;
    kxFontManager* m_fonts = nullptr;
    std::list<std::unique_ptr<kxTextEffect>> m_captions;
    std::uint64_t m_nextId = 1;
};
