#pragma once
// Checks on what a test device drew.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/device/TestDevice.h"

namespace qvxdevice {

// The back buffer; a failed read fails the test and leaves the image empty.
inline d3d8test::Image ReadImage(IDirect3DDevice8* device)
{
    d3d8test::Image image;
    EXPECT_TRUE(d3d8test::ReadBackBuffer(device, image));
    return image;
}

// A solid texture (see SolidTexture); failing to make one fails the test.
inline IDirect3DTexture8* ExpectSolidTexture(IDirect3DDevice8* device, D3DCOLOR colour, UINT size = 4)
{
    IDirect3DTexture8* texture = SolidTexture(device, colour, size);
    EXPECT_NE(texture, nullptr);
    return texture;
}

// Each channel within tolerance of the wanted one.
inline ::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance)
{
    bool ok = true;
    for (std::size_t i = 0; i < got.size(); ++i)
        ok = ok && std::abs(got[i] - want[i]) <= tolerance;
    ::testing::AssertionResult result = ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
    return result << "got (" << got[0] << ", " << got[1] << ", " << got[2] << "), want (" << want[0] << ", "
                  << want[1] << ", " << want[2] << ")";
}

} // namespace qvxdevice
