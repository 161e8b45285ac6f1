#include "render/models/ModelMaterials.h"

// Every hook starts null, so test one before calling it.
ModelMaterialHooks g_modelMaterialHooks;
