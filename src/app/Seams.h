#pragma once
// Calls from start-up, the main loop and the window procedure into the
// device, sound, physics and world subsystems whose code is not wired in
// yet. Each seam is named after the call it stands for; its body does the
// least it can (nothing, or a failure where a result is needed) until it is
// pointed at the real subsystem.
#include "platform/base/WinTypes.h"

namespace seam {

// --- Frame ---
// The frame passes: until they exist, a cleared frame.
void RenderFrame(DWORD ms);

// --- World ---
void UpdateGameRules();
void kxDebrisManager_Update(DWORD ms);
void kxDebrisManager_ReleaseAll();
bool HasBat();
void CBat_MoveByMouse(float amount);
void CBat_Fire();
// The track manager's object callback.
void OnTrackObjectMoved(void* target, void* user);

} // namespace seam
