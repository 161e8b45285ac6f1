/*
 * Defines the one hook table that the flow code shares.
 */
#include "flow/FlowHooks.h"

FlowHooks g_flowHooks;
