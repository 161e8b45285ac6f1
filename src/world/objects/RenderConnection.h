#pragma once
// Points the game objects at the renderer: the device they draw on
// (g_direct3D's), the camera a quake shakes, the frame's queue of model
// frames and the shadow caster's matrix and mode. Called once at start-up; the hooks to the sound manager, the
// particle manager, the score library and the application flags are set by
// their owners.
void ConnectGameObjectsToRender();
