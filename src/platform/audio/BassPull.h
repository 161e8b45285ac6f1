#pragma once
// A device without output whose mixed frames the caller pulls itself: tests
// and benchmarks inspect exactly what the mixer produces, in lock step with
// their own code, without real-time waits.
#include "platform/audio/Bass.h"

#include <chrono>

// Initialises the library like BASS_Init on a real device, but nothing plays
// the frames: BASS_MixPull renders them.
BOOL BASS_InitPull(DWORD freq);

// Mixes frames stereo frames into out (interleaved float, left then right).
// Returns the number of frames written, 0 when the library runs no pull device.
DWORD BASS_MixPull(float* out, DWORD frames);

// Waits until every sync that has been raised so far has been delivered and
// its procedure has returned, at most timeout. True when the queue went idle.
bool BASS_WaitSyncsIdle(std::chrono::milliseconds timeout);
