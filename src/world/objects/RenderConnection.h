#pragma once
// Points the game objects at the renderer: the device they draw on
// (g_direct3D's) and the camera a quake shakes. Called once at start-up; the
// hooks to the sound manager, the particle manager, the score library, the
// application flags and the shadow caster are set by their owners.
void ConnectGameObjectsToRender();
