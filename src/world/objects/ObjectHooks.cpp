/*
 * Holds the one shared hook table, every hook null until assigned.
 */
#include "world/objects/ObjectHooks.h"

ObjectHooks g_objectHooks;
