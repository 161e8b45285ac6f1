#pragma once
// A hidden-window device with a camera looking at the origin from -z, a
// particle manager on it, and helpers to draw frames and read pixels back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ParticleFiles.h"
#include "support/device/DeviceExpect.h"

namespace particletest {

using qvxdevice::Rgb;

class DeviceScene : public ::testing::Test {
protected:
    static constexpr UINT kSize = 64;

    void SetUp() override;
    void TearDown() override;
    D3DPRESENT_PARAMETERS Params() const { return qvxdevice::WindowedParams(kSize, kSize); }
    // View from eye towards the origin, a 60 degree projection.
    void LookFrom(const D3DXVECTOR3& eye);

    // An A8R8G8B8 texture of one colour, owned by the scene.
    IDirect3DTexture8* SolidTexture(D3DCOLOR colour);
    void Clear(D3DCOLOR colour);
    // An opaque quad across the view at depth z, written to the depth buffer.
    void DrawWall(float z, D3DCOLOR colour, float half = 30.0f);
    // Update then Render inside a scene.
    bool Frame(unsigned ms);
    d3d8test::Image Read() { return qvxdevice::ReadImage(device); }
    static Rgb At(const d3d8test::Image& image, unsigned x, unsigned y) { return qvxdevice::At(image, x, y); }
    Rgb Centre() { return At(Read(), kSize / 2, kSize / 2); }

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    std::unique_ptr<ParticleFolder> files;
    kxParticleManagerDX& Manager() { return files->manager; }

private:
    std::vector<IDirect3DTexture8*> m_textures;
};

inline ::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance = 3)
{
    return qvxdevice::Near(got, want, tolerance);
}

} // namespace particletest
