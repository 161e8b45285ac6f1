#pragma once
// The main loop: messages first, then one step of the whole multiple of 17 ms
// that has gathered (never several steps to catch up), and the per-step
// operations it calls.
#include "app/MouseInput.h"
#include "platform/base/WinTypes.h"

constexpr DWORD kStepUnit = 17;
constexpr float kBatSensitivity = 0.1f;
constexpr float kCameraSensitivity = 0.005f;
constexpr double kQualityDropRate = 30.0;  // steps per second
constexpr DWORD kQualityDropAfter = 60000; // ms of play

extern DWORD g_frameTime;
extern DWORD g_lastFrameTime;
extern DWORD g_frameStep;
extern DWORD g_stepAccumulator;
extern MouseState g_mouseState;

// Milliseconds since the last read that differed (wrapping).
DWORD GetFrameDelta();
// Reads the frame clock so that no long delta reaches the next step.
void ResetFrameClock();

// Adds the delta to the accumulator; when it exceeds one unit, the step of
// its whole multiple of units is due: true with that length, the remainder kept.
bool AccumulateStep(DWORD delta, DWORD& step);

// Play time and step totals, and the automatic quality drop.
void CountFrame(DWORD step);
// False when the pass is to be skipped (device lost).
bool CheckDevice();
HRESULT UpdateObjects(DWORD step);
void ApplyBatInput(const MouseState& mouse);
void UpdateMouseCamera(const MouseState& mouse);
// 0 while the intro goes on, non-zero when it is over or a frame failed.
HRESULT RunIntroFrame(DWORD elapsed);

// Steps 3 to 10 of a pass without messages: the device check, the frame
// clock and, when due, one step. True when a step ran.
bool RunLoopPass();
// Takes one waiting message: the quit message sets quit and its exit code,
// any other is translated and dispatched. False when none was waiting.
bool PumpMessage(bool& quit, int& exitCode);
// The intro: messages, and intro frames while the window is active, until
// the intro is over (true) or the quit message came (false, with its code:
// the window was closed, and the game ends).
bool RunIntroLoop(int& exitCode);
// Runs the loop until the quit message; returns its exit code.
int RunMainLoop();

// Resumes play after a pause (captions faded, game clock running).
void ResumeGame();
