#include "world/objects/CCommandQueue.h"

CCommandQueue g_commandQueue;
