// Keyframe animation of a model with a chain of animated frames, as an
// object's render runs it every frame.
#include "render/models/CSkinMesh.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Frame i is opened inside frame i - 1, so the tree is as deep as it has frames, and a parent's
// motion reaches all those below it. One animation set holds an animation for each frame.
std::string Chain(int frames)
{
    std::string tree, sets;
    for (int i = 0; i < frames; ++i)
        tree += "Frame F" + std::to_string(i) + " { ";
    // The closing braces follow all the opening ones, which is what nests the frames: two give
    // "Frame F0 { Frame F1 { } } ".
    for (int i = 0; i < frames; ++i)
        tree += "} ";
    for (int i = 0; i < frames; ++i)
        sets += "Animation { { F" + std::to_string(i) +
                " } AnimationKey { 0; 3; 0; 4; 1,0,0,0;;, 500; 4; 0.7,0,0.7,0;;, 1000; 4; 0,0,1,0;;; } "
                "AnimationKey { 2; 3; 0; 3; 0,0,0;;, 500; 3; 1,0,0;;, 1000; 3; 0,1,0;;; } } ";
    return "xof 0303txt 0032\n" + tree + "AnimationSet S { " + sets + "}\n";
}

void BM_Animate(benchmark::State& state)
{
    const std::string text = Chain(static_cast<int>(state.range(0)));
    CSkinMesh model;
    model.LoadFromMemory(nullptr, text.data(), text.size());
    // Steps of 17 pass the last key, at 1000, on the 59th iteration (1003), so longer runs also
    // time Animate beyond the keys.
    std::uint32_t t = 0;
    for (auto _ : state) {
        model.Animate(t += 17);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Animate)->Arg(1)->Arg(16)->Arg(64)->ArgNames({"frames"});

void BM_UpdateCombined(benchmark::State& state)
{
    const std::string text = Chain(64);
    CSkinMesh model;
    model.LoadFromMemory(nullptr, text.data(), text.size());
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    for (auto _ : state) {
        model.DrawGeometry(nullptr, world); // no device: the tree update only
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateCombined);

} // namespace
