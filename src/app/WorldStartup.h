#pragma once
// The game world's part of start-up, shared by the game and by what drives
// the world headless (the level builder, tests of whole scenes), so that the
// wiring cannot differ between them.

// The world's hooks pointed at the game's managers (ConnectGameWorld), then
// the first scene with the group tables. The physics SDK must exist.
void StartGameWorld();

// The world without a window, a device or audio: the physics SDK, the same
// wiring and first scene as the game, the materials and the level list, all
// read from the working directory as the game reads them. False when the SDK
// cannot be created.
bool StartHeadlessWorld();
// Empties the scene and the command queue and releases the physics.
void StopHeadlessWorld();
