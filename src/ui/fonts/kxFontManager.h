#pragma once
// The one owner of every font: fonts by file or family name, size and style,
// each created once and bound to the device; the queue of the frame's text,
// drawn in one pass by Flush through one vertex pool.
//
// Keys: a name holding a "." is a file in the fonts folder (the key is the
// folder's path plus the name, its case kept); any other name is a family,
// looked up in the system font registry (the key is the file found). Under
// one key there may be several fonts of different sizes or styles.
//
// Text queued during a frame adds its characters to the character set; when
// the set has grown since the atlases were built, Flush builds them again
// before drawing, so typed or downloaded names show every character.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/kxFolder.h"
#include "foundation/kxRef.h"
#include "platform/d3d8/D3D8.h"
#include "platform/runtime/WideText.h"
#include "render/kxVertexBatchDX.h"
#include "ui/fonts/kxFontDX.h"
#include "ui/fonts/kxSystemFontRegistry.h"

class kxCharset;

class kxFontManager {
public:
    // The default font every reader falls back to, and its size.
    static constexpr const char* kDefaultFontFile = "Tahoma.ttf";
    static constexpr std::int32_t kDefaultFontSize = 10;
    // The free font shipped in the fonts folder that stands in for any face
    // the system lacks, the default font's among them.
    static constexpr const char* kShippedFontFile = "dejavusans.ttf";
    static constexpr std::int32_t kPoolVertices = 5000;

    explicit kxFontManager(kxCharset& charset);
    ~kxFontManager();
    kxFontManager(const kxFontManager&) = delete;
    kxFontManager& operator=(const kxFontManager&) = delete;

    // The folder font files are looked up in.
    void SetFolder(const std::string& folder);
    const char* GetFolderPath() const { return m_folder.GetCurrent(); }

    // Null for an empty name, no device, a size of 0 or less, an unknown
    // family or a font that cannot be built. The manager keeps the reference.
    kxFontDX* GetFont(const char* name, std::int32_t size, BYTE style);
    // Sets the caller's font fields to the default font ("Tahoma.ttf", 10,
    // line spacing 1) and gets that font.
    kxFontDX* GetDefaultFont(std::string& name, std::int32_t& size, float& lineSpacing);

    // Binds (and rebuilds from the current character set) every font.
    void SetDevice(IDirect3DDevice8* device);
    void ReleaseDevice();
    IDirect3DDevice8* GetDevice() const { return m_device; }

    void QueueText(kxFontDX* font, WideStringView text, float x, float y, float z, float spacing, DWORD colour,
                   bool shadowed, DWORD shadowColour, float shadowX, float shadowY, BYTE flags,
                   const float* transform, kxFontCharacterCallback callback, void* user);
    // Draws and empties the queue; nothing without a device or queued text.
    void Flush();

    // The file the fallback of a font uses: the installed face of the name,
    // else the shipped font. Empty when neither exists.
    std::string FallbackFile(const std::string& faceName) const;

    kxSystemFontRegistry& GetRegistry() { return m_registry; }
    kxCharset& GetCharset() { return m_charset; }
    std::size_t GetFontCount() const { return m_fonts.size(); }
    std::size_t GetQueuedCount() const { return m_queue.size(); }
    std::int32_t GetBackEnd() const { return m_backEnd; }

private:
    struct QueuedText {
        WideString text;
        float x, y, z, spacing;
        DWORD colour, shadowColour;
        float shadowX, shadowY;
        float transform[4];
        kxFontDX* font;
        kxFontCharacterCallback callback;
        void* user;
        BYTE flags;
        bool shadowed;
    };

    bool MakeKey(const char* name, std::string& key);
    void RebuildIfCharsetGrew();

    IDirect3DDevice8* m_device = nullptr;
    kxFolder m_folder;
    std::unordered_multimap<std::string, kxRefPtr<kxFontDX>> m_fonts;
    std::vector<QueuedText> m_queue;
    kxVertexBatchDX m_pool;
    kxSystemFontRegistry m_registry;
    std::int32_t m_backEnd = kxFontDX::kBackEndFreeType;
    kxCharset& m_charset;
    std::uint32_t m_builtGrowth = 0;
};
