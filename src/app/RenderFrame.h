#pragma once
// One frame of the game, drawn and presented for the main loop: the lit
// scene (light, camera, board stencil, objects, border, mirror, stencil
// frame, shadows, particles, debris, queued model frames), then the
// interface (captions, HUD, forms and the high-score table, text, console,
// cursor). While the intro slideshow plays only the interface is drawn, over
// the grey clear.
//
// E_FAIL without drawing while a level loads, without a device, or when the
// clear or BeginScene fails; when EndScene fails nothing is presented.
#include "platform/base/WinTypes.h"

// The colour every frame starts from.
constexpr DWORD kFrameClearColour = 0xFF7F7F7F;

HRESULT RenderFrame(DWORD ms);

// A profiler's view of the frame: called with each pass's name as the pass
// ends ("clear", "light", "camera", "stencil", "objects", "border",
// "mirror", "stencilframe", "shadows", "particles", "debris", "queue",
// "captions", "interface", "present"). None by default.
using FramePassObserver = void (*)(const char* pass);
void SetFramePassObserver(FramePassObserver observer);
