// Each kind's texture combiner and depth states, read back as pixels. One
// particle of every kind is placed over the centre of the view with a red,
// opaque texture and a blue vertex colour of half alpha, so the pixel tells
// whether colour came from the texture, the vertex or both, and whether alpha
// was the texture's alone or texture times vertex.
#include <gtest/gtest.h>

#include "DeviceScene.h"

using particletest::DeviceScene;
using particletest::Near;
using particletest::Rgb;

namespace {

constexpr D3DCOLOR kVertexColour = 0x800000FF; // blue, half alpha
constexpr D3DCOLOR kTextureColour = 0xFFFF0000; // red, opaque

struct KindCase {
    const char* label;
    const char* element;
    Rgb overWhite;   // drawn on a white background
    bool depthTest;  // hidden behind a nearer wall
};

const Rgb kTextureHalf{255, 128, 128}; // texture colour, texture x vertex alpha
const Rgb kVertexHalf{128, 128, 255};  // vertex colour, texture x vertex alpha
const Rgb kProductHalf{128, 128, 128}; // red x blue is black, at half alpha

const KindCase kKinds[] = {
    {"leaffall", R"(<particle type="leaffall" num="1" size="6" radius="0"/>)", {255, 0, 0}, true},
    {"smoke", R"(<particle type="smoke" num="1" size="6" speed="0"/>)", kTextureHalf, true},
    {"tornado", R"(<particle type="tornado" num="1" size="6" speed="0"/>)", kTextureHalf, true},
    {"oreol", R"(<particle type="oreol" radius="4" speed="0" radius_offset="0"/>)", kTextureHalf, true},
    {"waterbubble", R"(<particle type="waterbubble" num="1" size="6" direction="0 0 1"/>)", kTextureHalf, true},
    {"leafblow", R"(<particle type="leafblow" num="1" size="6" speed="0"/>)", kTextureHalf, true},
    {"flash", R"(<particle type="flash" size="6" speed="1000"/>)", kTextureHalf, true},
    {"trail", R"(<particle type="trail" num="1" size="6" radius="0"/>)", kVertexHalf, true},
    {"trail_modulate", R"(<particle type="trail" num="1" size="6" radius="0" modulate_colour="yes"/>)",
     kProductHalf, true},
    {"firework", R"(<particle type="firework" num="1" size="6" speed="0"/>)", kVertexHalf, true},
    {"firework_modulate", R"(<particle type="firework" num="1" size="6" speed="0" modulate_colour="1"/>)",
     kProductHalf, true},
    {"laser", R"(<particle type="laser" size="4" speed="0"/>)", kVertexHalf, true},
    {"laser_modulate", R"(<particle type="laser" size="4" speed="0" modulate_colour="on"/>)", kProductHalf, true},
    {"lightning", R"(<particle type="lightning" num="2" size="4" shake_coeff="0"/>)", kVertexHalf, true},
    {"lightning_modulate", R"(<particle type="lightning" num="2" size="4" shake_coeff="0" modulate_colour="true"/>)",
     kProductHalf, true},
    {"rain", R"(<particle type="rain" num="1" size="6" speed="0" dimension="0 0 0"/>)", kProductHalf, false},
    {"snowfall", R"(<particle type="snowfall" num="1" size="6" speed="0" dimension="0 0 0"/>)", kProductHalf, false},
};

class PixelStates : public DeviceScene, public ::testing::WithParamInterface<KindCase> {
protected:
    // One frame with the single particle of the case over the centre,
    // between the optional walls before and after it.
    Rgb DrawCase(D3DCOLOR background, bool wallInFront, bool wallBehind)
    {
        files->Write("case", GetParam().element);
        const D3DXVECTOR3 from(-8, 0, 0);
        kxParticleInstanceDX* instance = Manager().Start("case", &from);
        EXPECT_NE(instance, nullptr);
        if (!instance)
            return {};
        instance->secondPoint = D3DXVECTOR3(8, 0, 0);
        if (instance->Type() != kxParticleLaser && instance->Type() != kxParticleLightning)
            instance->emitter = D3DXVECTOR3(0, 0, 0);
        instance->texture = SolidTexture(kTextureColour);

        device->BeginScene();
        Clear(background);
        if (wallInFront)
            DrawWall(-5.0f, 0xFF00FF00);
        Manager().Update(16);
        Centre(*instance);
        Manager().Render();
        if (wallBehind)
            DrawWall(5.0f, 0xFF0000FF);
        device->EndScene();
        return DeviceScene::Centre();
    }

    // Gives the particle the test colour and moves its triangle's centroid
    // onto the origin (the centre of the view); others go out of sight.
    void Centre(kxParticleInstanceDX& instance)
    {
        auto& records = instance.Records();
        switch (instance.Type()) {
        case kxParticleOreol:
        case kxParticleFlash:
        case kxParticleLightning:
            records[0].colour = kVertexColour;
            return;
        case kxParticleLaser:
            records[0].colour = records[1].colour = kVertexColour;
            return;
        default:
            break;
        }
        ASSERT_GT(instance.LiveCount(), 0);
        kxParticleRecord* const* list = instance.CurrentList();
        for (int i = 1; i < instance.LiveCount(); ++i)
            list[i]->position = D3DXVECTOR3(0, 0, -1000);
        kxParticleRecord& r = *list[0];
        if (instance.Type() == kxParticleLeafFall || instance.Type() == kxParticleLeafBlow) {
            // Leaves turn with their motion; turn this one to face the camera.
            r.direction = D3DXVECTOR3(0, 0, 1);
            r.start = D3DXVECTOR3(1, 0, 0);
        }
        r.colour = kVertexColour;
        r.size = 6.0f;
        r.widthFactor = 1.0f;
        std::vector<kxParticleVertex> vertices(std::size_t(3 * instance.LiveCount()));
        kxParticleVertex* out = vertices.data();
        int written = 0;
        ASSERT_TRUE(instance.Fill(out, written, int(vertices.size()), Manager().GetCameraMatrix()));
        // The fill writes the list from its end: record 0 is the last triangle.
        const kxParticleVertex* t = &vertices[std::size_t(written - 3)];
        r.position -= D3DXVECTOR3((t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3,
                                  (t[0].z + t[1].z + t[2].z) / 3);
    }
};

TEST_P(PixelStates, CombinerOverWhite)
{
    EXPECT_TRUE(Near(DrawCase(0xFFFFFFFF, false, false), GetParam().overWhite));
}

TEST_P(PixelStates, DepthTestAgainstANearerWall)
{
    const Rgb got = DrawCase(0xFFFFFFFF, true, false);
    if (GetParam().depthTest) {
        EXPECT_TRUE(Near(got, {0, 255, 0})); // hidden behind the wall
    } else {
        EXPECT_TRUE(Near(got, {0, 128, 0})); // weather shows through it
    }
}

TEST_P(PixelStates, NoDepthIsWritten)
{
    // A wall drawn behind the particles afterwards still covers them.
    EXPECT_TRUE(Near(DrawCase(0xFFFFFFFF, false, true), {0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PixelStates, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.label); });

class RenderStates : public DeviceScene {};

TEST_F(RenderStates, RenderRestoresOnlyCullDepthAndLighting)
{
    files->Write("smoke", R"(<particle type="smoke" num="4"/>)");
    ASSERT_NE(Manager().Start("smoke"), nullptr);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    EXPECT_TRUE(Frame(16));
    DWORD value = 0;
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, DWORD(D3DCULL_CCW));
    device->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    device->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    // Blending and the blend factors stay as the particles set them.
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    device->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(value, DWORD(D3DBLEND_SRCALPHA));
    device->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ(value, DWORD(D3DBLEND_INVSRCALPHA));
}

TEST_F(RenderStates, RainStreaksAreThinAcrossAndLongAlongTheFall)
{
    files->Write("rain", R"(<particle type="rain" num="1" size="12" speed="0" dimension="0 0 0"/>)");
    kxParticleInstanceDX* rain = Manager().Start("rain");
    ASSERT_NE(rain, nullptr);
    rain->texture = SolidTexture(0xFFFFFFFF);
    device->BeginScene();
    Clear(0xFF000000);
    Manager().Update(16);
    kxParticleRecord* drop = rain->CurrentList()[0];
    drop->colour = 0xFFFFFFFF;
    drop->position = D3DXVECTOR3(0, 0, 0);
    // About 1.7 pixels across at its wide end and 55 pixels long.
    drop->size = 20.0f;
    Manager().Render();
    device->EndScene();
    const d3d8test::Image image = Read();
    unsigned left = kSize, right = 0, top = kSize, bottom = 0;
    for (unsigned y = 0; y < kSize; ++y)
        for (unsigned x = 0; x < kSize; ++x)
            if (image.Pixel(x, y)[0] > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_LE(left, right);
    const unsigned width = right - left + 1, height = bottom - top + 1;
    EXPECT_LE(width, 2u);
    EXPECT_GE(height, 20u);
    EXPECT_GT(height, 10 * width);
}

} // namespace
