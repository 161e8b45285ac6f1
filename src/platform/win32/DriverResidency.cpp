/*
 * Opens each library with RTLD_NODELETE, which keeps it mapped; dlopen's result is ignored, so an
 * absent one is skipped.
 */
#include "platform/win32/DriverResidency.h"

#include <dlfcn.h>

namespace qvx {

void KeepGraphicsDriversLoaded()
{
    const char* names[] = {
        "libGLX_mesa.so.0",
        "libEGL_mesa.so.0",
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
        "libdbus-1.so.3",
    };
    for (const char* name : names)
        dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

} // namespace qvx
