// Every texture shipped in the demo data loads through the game's texture cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "RenderFixture.h"
#include "render/CTextureManager.h"

namespace {

class DemoTextures : public rendertest::RenderTest {};

TEST_F(DemoTextures, AllLoad)
{
    const char* testData = std::getenv("QVX_TEST_DATA");
    // A missing variable fails the test instead of skipping it, since nothing would have been
    // checked.
    ASSERT_NE(testData, nullptr);
    const std::filesystem::path root = std::filesystem::path(testData) / ".." / ".." / "data" / "data" / "textures";
    ASSERT_TRUE(std::filesystem::is_directory(root));
    CTextureManager manager;
    manager.root = root.string() + "/";
    manager.SetDevice(device);
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        // The extension is compared as written, so a file ending in .PNG is passed over.
        if (!entry.is_regular_file() || (ext != ".png" && ext != ".jpg" && ext != ".bmp" && ext != ".dds"))
            continue;
        // Builds the name the game would ask for: below the root, without extension and with
        // forward slashes, so wood/oak.png becomes wood/oak.
        const std::string name = std::filesystem::relative(entry.path(), root).replace_extension().generic_string();
        EXPECT_NE(manager.GetTexture(name.c_str(), true, 1, false), nullptr) << name;
        ++count;
    }
    // An empty folder would otherwise pass with no texture tried.
    EXPECT_GT(count, 0);
    EXPECT_NE(manager.GetTexture("Default", true, 1, false), nullptr);
    // Let go of the textures while the fixture's device still exists.
    manager.ReleaseTextures(true);
    manager.device = nullptr;
}

} // namespace
