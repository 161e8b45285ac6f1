/*
 * Defines the one shared hook table, its pointers initially all null.
 */
#include "world/objects/GameEffectHooks.h"

GameEffectHooks g_gameEffectHooks;
