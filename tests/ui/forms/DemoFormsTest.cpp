// The demo menus as shipped: every form of every file loads with all its
// images, the intro has a slide to play and the default cursor loads.
#include <tinyxml.h>

#include <filesystem>

#include "FormTestKit.h"
#include "render/kxTextureManagerDX.h"
#include "support/device/TestDevice.h"

namespace {

// Climbs two levels from the test data folder, tests/data, to the folder that holds tests, and
// enters the data folder there.
std::filesystem::path DataRoot()
{
    return qvxtest::DataDir().parent_path().parent_path() / "data";
}

// Binds a form manager to the demo's own textures and menus on a small device. The members are
// declared in the order they depend on each other: languages needs the charset and manager needs
// languages.
class DemoForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(qvxdevice::CreateDevice(qvxdevice::WindowedParams(320, 240), d3d, device), S_OK);
        textures.textureFolder.SetBase((DataRoot() / "data" / "textures").string().c_str());
        textures.SetDevice(device);
        manager.SetFolder((DataRoot() / "data" / "menu").string());
        manager.SetTextureManager(&textures);
        // Every line the manager logs becomes a test failure. It is set before the device, so
        // nothing logged from then on is missed.
        manager.SetLog([](const char* line) { ADD_FAILURE() << line; });
        manager.SetDevice(device);
    }
    void TearDown() override
    {
        // The manager lets go first, then the textures, and only then the device they were using.
        manager.ReleaseDevice(true);
        textures.Clear(true);
        textures.SetDevice(nullptr);
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    kxTextureManagerDX textures;
    kxCharset charset;
    kxLanguageManager languages{charset};
    kxFormDXManager manager{languages};
};

TEST_F(DemoForms, EveryFormLoadsWithAllItsImages)
{
    int forms = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DataRoot() / "data" / "menu")) {
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(entry.path().string().c_str())) << entry.path();
        const TiXmlElement* root = document.RootElement();
        // Menu files with another root element only have to parse; they hold no forms to load.
        if (std::string(root->Value()) != "forms")
            continue;
        for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
            // Elements are addressed as file stem, backslash, name, such as Cursors\Default.
            // Cursor elements load through SetCursor, the others through GetForm.
            const std::string name = entry.path().stem().string() + "\\" + e->Attribute("name");
            kxFormDXElement* form = std::string(e->Value()) == "cursor" ? manager.SetCursor(name.c_str())
                                                                        : manager.GetForm(name.c_str());
            ASSERT_NE(form, nullptr) << name;
            EXPECT_TRUE(form->IsReady()) << name << " misses an image";
            ++forms;
        }
    }
    // A lower bound, so that a folder without forms cannot pass just because the loop found
    // nothing to check.
    EXPECT_GE(forms, 4);
}

TEST_F(DemoForms, TheIntroPlaysAndTheDefaultCursorLoads)
{
    EXPECT_TRUE(manager.PlayIntro("intro"));
    EXPECT_NE(manager.SetCursor("Cursors\\Default"), nullptr);
    // The test form set holds an element of every type.
    kxFormDX* set = manager.GetForm("forms");
    ASSERT_NE(set, nullptr);
    bool seen[kxFormDXElementTypeCount] = {};
    // Walks the tree with a vector as its stack, marking each element's type as it is taken off.
    // The order of visits does not matter, only which types turn up.
    std::vector<const kxFormDXElement*> walk{set};
    while (!walk.empty()) {
        const kxFormDXElement* e = walk.back();
        walk.pop_back();
        seen[static_cast<int>(e->Type())] = true;
        for (const kxFormDXElement* child : e->Children())
            walk.push_back(child);
    }
    for (int type = 0; type < kxFormDXElementTypeCount; ++type) {
        // The cursor type is the one exception: it may be absent from the form set.
        if (type != static_cast<int>(kxFormDXElementType::Cursor)) {
            EXPECT_TRUE(seen[type]) << "no element of type " << type;
        }
    }
}

} // namespace
