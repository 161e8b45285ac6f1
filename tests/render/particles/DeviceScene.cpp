#include "DeviceScene.h"

#include <cstdlib>

namespace particletest {

void DeviceScene::SetUp()
{
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp = Params();
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
    files = std::make_unique<ParticleFolder>();
    LookFrom(D3DXVECTOR3(0, 0, -20));
    Manager().SetDevice(device);
}

void DeviceScene::TearDown()
{
    if (files)
        Manager().ReleaseDevice();
    files.reset();
    for (auto* t : m_textures)
        t->Release();
    m_textures.clear();
    SafeRelease(device);
    SafeRelease(d3d);
}

D3DPRESENT_PARAMETERS DeviceScene::Params() const
{
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = kSize;
    pp.BackBufferHeight = kSize;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_FLIP;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    return pp;
}

void DeviceScene::LookFrom(const D3DXVECTOR3& eye)
{
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 3, 1.0f, 1.0f, 100.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

IDirect3DTexture8* DeviceScene::SolidTexture(D3DCOLOR colour)
{
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < 4; ++y) {
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < 4; ++x)
            row[x] = colour;
    }
    texture->UnlockRect(0);
    m_textures.push_back(texture);
    return texture;
}

void DeviceScene::Clear(D3DCOLOR colour)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
}

void DeviceScene::DrawWall(float z, D3DCOLOR colour, float half)
{
    struct V {
        float x, y, z;
        D3DCOLOR c;
    };
    const V v[4] = {{-half, -half, z, colour}, {-half, half, z, colour}, {half, -half, z, colour}, {half, half, z, colour}};
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(V)), D3D_OK);
}

bool DeviceScene::Frame(unsigned ms)
{
    device->BeginScene();
    Manager().Update(ms);
    const bool drawn = Manager().Render();
    device->EndScene();
    return drawn;
}

d3d8test::Image DeviceScene::Read()
{
    d3d8test::Image image;
    EXPECT_TRUE(d3d8test::ReadBackBuffer(device, image));
    return image;
}

Rgb DeviceScene::At(const d3d8test::Image& image, unsigned x, unsigned y) const
{
    const std::uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[std::size_t(i)] - want[std::size_t(i)]) > tolerance)
            return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got[2]
                                                 << "), want (" << want[0] << ", " << want[1] << ", " << want[2]
                                                 << ")";
    return ::testing::AssertionSuccess();
}

} // namespace particletest
