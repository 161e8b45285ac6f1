#pragma once
// Points the game flow's hooks (flow/FlowHooks.h) at the game's own
// managers, settings, device and world, and the world's bar hooks at the
// power-up bar. Start-up runs it before the first form is shown.
void ConnectGameFlow();
