/*
 * Holds the one shared hook table; its hooks all start null.
 */
#include "world/levels/MaterialHooks.h"

MaterialHooks g_materialHooks;
