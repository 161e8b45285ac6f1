#pragma once
// The flag word lives with the foundation, so that the game flow below the
// application reads it too; this name stays for the application's own code.
#include "foundation/AppFlags.h"
