#pragma once
// Start-up wiring of the materials: the models find, make and apply materials
// through g_materialManager, materials and models take their textures from
// the game texture cache, and physics materials go to the current scene.
// LoadGameMaterials is the loading step of start-up; the frame clock and the
// main-pass flag (g_materialHooks.frameTime, isMainPass) are the application's to set.
#include "platform/base/WinTypes.h"

void ConnectMaterials();

// ConnectMaterials, then "Data/Materials/materials.xml" (or the path given).
HRESULT LoadGameMaterials(const char* path = "Data/Materials/materials.xml");
