#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Mesa's drivers keep state that LeakSanitizer can only see while their
// libraries stay loaded; glvnd unloads them before the leak scan, which turns
// reachable driver memory into unnamed "leaks". Keeping them resident makes
// the sanitizer build report our leaks only.
void PinDriverLibraries()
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

} // namespace

int main(int argc, char** argv)
{
    PinDriverLibraries();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
