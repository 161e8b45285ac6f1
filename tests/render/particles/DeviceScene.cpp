/*
 * Sets up and tears down a Direct3D 8 scene for pixel tests. SetUp creates the device first, then
 * the folder with its manager, and hands the device over last. TearDown goes the other way: the
 * manager lets go of the device before it, the textures and the device itself are released. Frame
 * updates before it renders, so the picture shows the state after the step.
 */
#include "DeviceScene.h"

namespace particletest {

void DeviceScene::SetUp()
{
    ASSERT_EQ(qvxdevice::CreateDevice(Params(), d3d, device), D3D_OK);
    files = std::make_unique<ParticleFolder>();
    LookFrom(D3DXVECTOR3(0, 0, -20));
    Manager().SetDevice(device);
}

void DeviceScene::TearDown()
{
    // SetUp leaves early when no device can be created, and googletest still calls TearDown, so
    // files may be null here.
    if (files)
        Manager().ReleaseDevice();
    files.reset();
    for (auto* t : m_textures)
        t->Release();
    m_textures.clear();
    SafeRelease(device);
    SafeRelease(d3d);
}

void DeviceScene::LookFrom(const D3DXVECTOR3& eye)
{
    qvxdevice::LookAt(device, eye, D3DX_PI / 3, 1.0f, 1.0f, 100.0f);
}

IDirect3DTexture8* DeviceScene::SolidTexture(D3DCOLOR colour)
{
    IDirect3DTexture8* texture = qvxdevice::ExpectSolidTexture(device, colour);
    if (texture)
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
    // Takes the vertex colour alone, whatever texture stage settings an earlier effect left
    // behind.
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

} // namespace particletest
