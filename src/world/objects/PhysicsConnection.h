#pragma once
// Plugs the game objects and the command queue into the physics world's
// hooks: the reports reach CGrObject::OnContact, DestroyActor deletes the
// objects, and the world's posts go to g_commandQueue. Called once at start-up
// after the physics SDK exists (and again for a new SDK).
void ConnectGameObjectsToPhysics();

// ClearScene followed by a reset of the command queue, so that no command
// posted for the old scene (a delayed prize spawn, a fog) acts on the next one.
void ClearSceneAndCommands();
