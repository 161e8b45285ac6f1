#pragma once
// A CDirect3D on an adapter with a given mode list and a hidden-window device,
// for the tests of the device users.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d8/D3D8Testing.h"
#include "render/CDirect3D.h"

namespace rendertest {

std::vector<D3DDISPLAYMODE> StandardModes();

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    IDirect3DDevice8* device = nullptr;
    CDirect3D direct3D;
};

// Stage 0 passes the vertex colour through, unlit.
void UseVertexColour(IDirect3DDevice8* device);
std::vector<int> PixelAt(IDirect3DDevice8* device, unsigned x, unsigned y);

} // namespace rendertest
