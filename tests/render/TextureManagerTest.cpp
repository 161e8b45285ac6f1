// The game and engine texture caches: search order, keys, sharing and counts.
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderFixture.h"
#include "TextureFixture.h"
#include "render/CTextureManager.h"
#include "render/kxTextureManagerDX.h"

namespace {

// AddRef doesn't report a dependable count in the tests' terms, so the value comes from the
// matching Release, which leaves the count as it was.
ULONG Refs(IDirect3DTexture8* texture)
{
    texture->AddRef();
    return texture->Release();
}

// The pixel is copied out before UnlockRect, since the locked pointer is not valid afterwards.
DWORD FirstPixel(IDirect3DTexture8* texture)
{
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
    const DWORD pixel = *static_cast<const DWORD*>(locked.pBits);
    texture->UnlockRect(0);
    return pixel;
}

// Gives each test its own folder tree with a separate game cache and engine cache. The engine
// cache loads by itself until ShareTheGameCache routes it through the global game cache.
class TextureCaches : public rendertest::RenderTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it creates the device that is handed to the manager
        // below.
        RenderTest::SetUp();
        root = dir.Path() / "Data" / "Textures";
        manager.root = (root.string() + "/");
        manager.archivePath = (dir / "Textures.dat").string();
        manager.SetDevice(device);
    }
    void TearDown() override
    {
        // The engine cache goes first, because its release callback may hand references back to
        // the global game cache. The base TearDown comes last, as it releases the device the
        // textures belong to.
        engine.Clear(true);
        manager.ReleaseTextures(true);
        manager.device = nullptr;
        // The global cache outlives the test, so it is emptied and loses its device pointer here,
        // but only if the test used it.
        if (m_sharing) {
            g_textureManager.ReleaseTextures(true);
            g_textureManager.device = nullptr;
        }
        RenderTest::TearDown();
    }
    void Loose(const std::string& name, DWORD colour) { qvxtest::WriteFile(root / name, rendertest::SolidPng(colour)); }
    // The engine cache loading through the global game cache, as the game has it.
    void ShareTheGameCache()
    {
        // The global cache must look in this test's folder and archive, so that both caches see
        // the same files.
        g_textureManager.root = manager.root;
        g_textureManager.archivePath = manager.archivePath;
        g_textureManager.SetDevice(device);
        m_sharing = true;
        engine.textureFolder.SetBase(root.string().c_str());
        engine.SetLoadCallback(LoadEngineTexture, nullptr);
        engine.SetReleaseCallback(ReleaseEngineTexture, nullptr);
        engine.mipLevels = 1;
    }

    qvxtest::TempDir dir;
    std::filesystem::path root;
    CTextureManager manager;
    kxTextureManagerDX engine;

private:
    bool m_sharing = false;
};

// Names are matched without regard to case, so "Stone" and "stone" share one texture. The second
// argument picks the pool, and each pool has its own map, so asking for the default pool loads a
// second texture.
TEST_F(TextureCaches, OneLoadPerNameAndPool)
{
    Loose("stone.png", 0xFF112233);
    IDirect3DTexture8* a = manager.GetTexture("Stone", true, 1, false);
    IDirect3DTexture8* b = manager.GetTexture("stone", true, 1, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(manager.managedTextures.size(), 1u);
    IDirect3DTexture8* c = manager.GetTexture("stone", false, 1, false);
    EXPECT_NE(c, a);
    EXPECT_EQ(manager.defaultTextures.size(), 1u);
    EXPECT_EQ(FirstPixel(a), 0xFF112233u);
}

// An expected value of 0 can't clash with a real colour, since the colours in the table have alpha
// FF.
struct SearchCase {
    const char* name;
    std::vector<std::pair<std::string, DWORD>> loose;   // under Data/Textures
    std::vector<std::pair<std::string, DWORD>> archive; // entries of Textures.dat
    const char* asked;
    DWORD expected; // 0: not found
};

class SearchOrder : public TextureCaches, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchOrder, FirstFoundWins)
{
    for (const auto& [name, colour] : GetParam().loose)
        Loose(name, colour);
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& [name, colour] : GetParam().archive)
        entries.emplace_back(name, rendertest::SolidPng(colour));
    // Without entries no archive is written, so those cases also cover an archive path that names
    // no file.
    if (!entries.empty())
        qvxtest::WriteFile(dir / "Textures.dat", rendertest::StoredArchive(entries));
    IDirect3DTexture8* texture = manager.GetTexture(GetParam().asked, true, 1, false);
    if (GetParam().expected == 0) {
        EXPECT_EQ(texture, nullptr);
        return;
    }
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(FirstPixel(texture), GetParam().expected);
}

// In ArchiveBeatsLoose the entry has the bare name "c", and its white must win over the green
// c.png on disk. The next two cases show that an entry is also found with its extension added, and
// in another letter case.
INSTANTIATE_TEST_SUITE_P(
    Trees, SearchOrder,
    ::testing::Values(SearchCase{"PngBeforeBmp", {{"b.png", 0xFF0000FF}, {"b.bmp", 0xFFFF0000}}, {}, "b", 0xFF0000FF},
                      SearchCase{"ArchiveBeatsLoose", {{"c.png", 0xFF00FF00}}, {{"c", 0xFFFFFFFF}}, "c", 0xFFFFFFFF},
                      SearchCase{"ArchiveWithExtension", {}, {{"d.png", 0xFF123456}}, "d", 0xFF123456},
                      SearchCase{"ArchiveNamesIgnoreCase", {}, {{"E.PNG", 0xFF654321}}, "e", 0xFF654321},
                      SearchCase{"Missing", {}, {}, "nothing", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextureCaches, DdsIsFoundAfterThePngAttemptFails)
{
    // A 1x1 uncompressed A8R8G8B8 surface.
    std::string dds(128, '\0');
    // Writes a 32-bit value at a byte offset, lowest byte first, as DDS headers store them.
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            dds[at + i] = char(v >> (8 * i));
    };
    dds.replace(0, 4, "DDS ");
    // The header size leaves out the 4-byte magic: 4 + 124 gives the 128 bytes reserved above, and
    // the pixel follows directly.
    put(4, 124);
    put(12, 1);
    put(16, 1);
    put(76, 32);
    put(80, 0x41);
    put(88, 32);
    put(92, 0xFF0000);
    put(96, 0xFF00);
    put(100, 0xFF);
    put(104, 0xFF000000u);
    // The bytes are blue, green, red, alpha. Read as a little-endian DWORD, 30 20 10 FF becomes
    // the 0xFF102030 expected below.
    dds += std::string("\x30\x20\x10\xFF", 4);
    qvxtest::WriteFile(root / "only.dds", dds);
    IDirect3DTexture8* texture = manager.GetTexture("only", true, 1, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(FirstPixel(texture), 0xFF102030u);
}

// The file outside really exists two levels above the texture root, so a null result means that
// the name was refused and not that nothing was there. The absolute path is tried as well, and the
// last line shows that an ordinary name still loads.
TEST_F(TextureCaches, NamesNeverLeaveTheData)
{
    qvxtest::WriteFile(dir / "outside.png", rendertest::SolidPng(0xFF000000));
    Loose("inside.png", 0xFF000000);
    EXPECT_EQ(manager.GetTexture("../../outside", true, 1, false), nullptr);
    EXPECT_EQ(manager.GetTexture((dir / "outside.png").string().c_str(), true, 1, false), nullptr);
    EXPECT_NE(manager.GetTexture("inside", true, 1, false), nullptr);
}

// The last argument of GetTexture asks for a reference for the caller. The first load leaves only
// the cache's own (1), the second call adds one (2), and two releases take it to 0.
TEST_F(TextureCaches, ReleaseCountsDownAndErasesAtZero)
{
    Loose("s.png", 0xFF000000);
    IDirect3DTexture8* t = manager.GetTexture("s", false, 1, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Refs(t), 1u);
    IDirect3DTexture8* again = manager.GetTexture("s", false, 1, true);
    EXPECT_EQ(Refs(again), 2u);
    EXPECT_EQ(manager.ReleaseTexture(again), 1u);
    // The caller's pointer survives a release that leaves references, and is set to null only when
    // the last one goes and the entry is erased.
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(manager.ReleaseTexture(again), 0u);
    EXPECT_EQ(again, nullptr);
    EXPECT_TRUE(manager.defaultTextures.empty());
}

// Default-pool textures must be gone before a device can be reset, while managed ones survive it.
// ReleaseDevice therefore empties one map and leaves the other alone.
TEST_F(TextureCaches, DeviceLossDropsOnlyTheDefaultPool)
{
    Loose("p.png", 0xFF000000);
    manager.GetTexture("p", false, 1, false);
    manager.GetTexture("p", true, 1, false);
    manager.ReleaseDevice();
    EXPECT_TRUE(manager.defaultTextures.empty());
    EXPECT_EQ(manager.managedTextures.size(), 1u);
    EXPECT_EQ(manager.GetTexture("p", false, 1, false), nullptr); // no device
    manager.SetDevice(device);
    // The entry was dropped with the device, so this call has to load the file again.
    EXPECT_NE(manager.GetTexture("p", false, 1, false), nullptr);
}

struct KeyCase {
    const char* name;
    const char* path;
    const char* key;
};

class EngineKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EngineKeys, CutAfterTheTextureRoot) { EXPECT_EQ(EngineTextureKey(GetParam().path), GetParam().key); }

// The cut needs "data" and "textures" as whole neighbouring folder names, in either letter case
// and with either slash. "mytextures" and "metadata" therefore don't count. A path without that
// pair stays whole, and so does one that ends at the root, where a cut would leave an empty key.
INSTANTIATE_TEST_SUITE_P(
    Paths, EngineKeys,
    ::testing::Values(KeyCase{"Plain", "/opt/game/Data/Textures/ui/x.png", "ui/x.png"},
                      KeyCase{"Backslashes", "C:\\Game\\data\\textures\\fonts\\a.png", "fonts/a.png"},
                      KeyCase{"NoDataFolder", "elsewhere/x.png", "elsewhere/x.png"},
                      KeyCase{"LookalikeFolders", "/data/mytextures/game/Data/Textures/ui/x.png", "ui/x.png"},
                      KeyCase{"MetadataIsNotData", "/metadata/textures/x.png", "/metadata/textures/x.png"},
                      KeyCase{"NothingAfterTheRoot", "/g/data/textures/", "/g/data/textures/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextureCaches, EngineCacheSharesTheGameCacheAndGivesBackOnlyItsOwnReference)
{
    ShareTheGameCache();
    Loose("ui.png", 0xFF445566);
    engine.SetDevice(device);
    IDirect3DTexture8* t = engine.GetTexture("ui.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Refs(t), 2u); // the game cache's and the engine cache's
    EXPECT_EQ(g_textureManager.managedTextures.size(), 1u);
    EXPECT_EQ(engine.GetTexture("UI.png"), t);
    EXPECT_EQ(Refs(t), 2u);
    // Someone else holding it keeps it in both caches.
    t->AddRef();
    // ReleaseTexture may set its argument to null, so a copy is passed and t stays usable for the
    // count checks.
    IDirect3DTexture8* handle = t;
    // The count is 3 here: both caches and the extra AddRef. The engine cache must refuse to let
    // go, so the handle is unchanged.
    engine.ReleaseTexture(handle);
    EXPECT_EQ(handle, t);
    t->Release();
    // The engine's release gives back its reference; the game cache keeps
    // its own for the materials that use the texture.
    engine.ReleaseTexture(handle);
    EXPECT_EQ(handle, nullptr);
    EXPECT_TRUE(engine.textures.empty());
    ASSERT_EQ(g_textureManager.managedTextures.size(), 1u);
    EXPECT_EQ(Refs(t), 1u);
}

// A texture loaded only to build a hit mask is given back as it was taken:
// the game cache's own reference survives the build and the rebuild of a
// device change (the texture would otherwise be freed under the materials
// that still draw with it).
TEST_F(TextureCaches, AHitMaskBuildLeavesTheGameCachesReferenceAlone)
{
    ShareTheGameCache();
    qvxtest::WriteFile(root / "cursor.png", rendertest::SolidPng(0xFF000000, 8));
    engine.SetDevice(device);
    // The game cache loads the texture first and takes no reference for the caller, so a count of
    // 1 is the cache's own.
    IDirect3DTexture8* shared = g_textureManager.GetTexture("cursor.png", true, 1, false);
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(Refs(shared), 1u);
    ASSERT_NE(engine.GetMask("cursor.png", nullptr, nullptr), nullptr);
    // The entry is checked before the count, because Refs on a texture that had been freed would
    // touch dead memory.
    ASSERT_EQ(g_textureManager.managedTextures.count("cursor.png"), 1u);
    EXPECT_EQ(Refs(shared), 1u);
    // Setting a device again, even the same one, rebuilds the masks, which takes and gives back
    // the texture a second time.
    engine.SetDevice(device);
    EXPECT_EQ(engine.masks.size(), 1u);
    ASSERT_EQ(g_textureManager.managedTextures.count("cursor.png"), 1u);
    EXPECT_EQ(Refs(shared), 1u);
    // With the engine's own entry as well, each cache gives back what it took.
    ASSERT_EQ(engine.GetTexture("cursor.png"), shared);
    EXPECT_EQ(Refs(shared), 2u);
    // Clearing the engine cache must drop exactly the reference its own entry took, from 2 to 1.
    engine.Clear(true);
    ASSERT_EQ(g_textureManager.managedTextures.count("cursor.png"), 1u);
    EXPECT_EQ(Refs(shared), 1u);
}

// No callbacks are set, so the engine cache loads from its own folder. With Managed off the
// texture lies in the default pool and has to be released when the device is lost.
TEST_F(TextureCaches, UnmanagedEngineTexturesComeBackAfterALoss)
{
    Loose("f.png", 0xFF000000);
    engine.textureFolder.SetBase(root.string().c_str());
    engine.SetFlag(kxTextureManagerDX::Managed, false);
    engine.SetDevice(device);
    ASSERT_NE(engine.GetTexture("f.png"), nullptr);
    engine.ReleaseTextures(false);
    // The entry stays in the map with a null pointer, so the name is still known while the texture
    // is gone.
    EXPECT_EQ(engine.textures.at("f.png").Get(), nullptr);
    engine.SetDevice(device);
    EXPECT_NE(engine.GetTexture("f.png"), nullptr);
    IDirect3DTexture8* reloaded = engine.textures.at("f.png").Get();
    EXPECT_NE(reloaded, nullptr);
    D3DSURFACE_DESC desc;
    reloaded->GetLevelDesc(0, &desc);
    // The reload must use the same pool as before, or the texture would no longer follow the
    // release and reload path.
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
}

// The name is asked for with a backslash and a small b, while the file is ui/Button.png. Both
// differences have to be bridged even where file names are case-sensitive.
TEST_F(TextureCaches, EngineNamesWithAFolderPart)
{
    qvxtest::WriteFile(root / "ui" / "Button.png", rendertest::SolidPng(0xFF010203));
    engine.textureFolder.SetBase(root.string().c_str());
    engine.SetDevice(device);
    IDirect3DTexture8* t = engine.GetTexture("ui\\button.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(FirstPixel(t), 0xFF010203u);
    EXPECT_EQ(engine.GetTexture("missing/none.png"), nullptr);
    // A failed load must leave no entry behind.
    EXPECT_EQ(engine.textures.count("missing/none.png"), 0u);
}

} // namespace
