#pragma once
// Hands the track manager the game's object callback, and the physics world
// the manager's detach, so that destroyed actors leave every track. Start-up
// calls it once the device is set up; tests that ride tracks through the
// game's step call it too.
void ConnectTracks();
