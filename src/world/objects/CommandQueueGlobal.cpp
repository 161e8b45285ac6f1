/*
 * Defines the global command queue, which the physics release listener also serves.
 */
#include "world/objects/CCommandQueue.h"
#include "foundation/GlobalOrder.h"

CCommandQueue g_commandQueue QVX_GLOBAL_ORDER(CommandQueue);
