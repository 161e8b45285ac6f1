#pragma once
// The frame benchmark's frame drawn with plain fixed-function OpenGL.
#include <benchmark/benchmark.h>

namespace framebench {

// Arguments: back-buffer width and height. Leaves its median frame time in
// PlainMedians() for the device's frame of the same size.
void PlainGLFrame(benchmark::State& state);

} // namespace framebench
