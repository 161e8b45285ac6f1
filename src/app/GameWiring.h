#pragma once
// Points the world's hooks at the game's own managers: the physics reports
// and the command queue at the game objects, the materials at the texture
// cache and the scene, the objects at the device, the sound manager and the
// particles, the world at the application flags and the mouse ray, and the
// material manager at the game's XML cache. Start-up runs it once the physics
// SDK exists and before the first scene is made; tools and tests that start
// the game run the same.
void ConnectGameWorld();

// The game commands' and the prizes' hooks (captions, texts, lives, level end,
// camera, step, loading flag, display mode); part of ConnectGameWorld.
void ConnectGameEffects();
