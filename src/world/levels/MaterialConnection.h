#pragma once
// Start-up wiring of the materials: the models find, make and apply materials
// through g_materialManager, and materials and models take their textures
// from the game texture cache. LoadGameMaterials is the loading step of start-up.
#include "platform/base/WinTypes.h"

void ConnectMaterials();

// ConnectMaterials, then "Data/Materials/materials.xml" (or the path given).
HRESULT LoadGameMaterials(const char* path = "Data/Materials/materials.xml");
