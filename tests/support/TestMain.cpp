#include <gtest/gtest.h>

#include "platform/win32/DriverResidency.h"

int main(int argc, char** argv)
{
    // Before any test opens a window, so the sanitizer build's leak check
    // sees our leaks only.
    qvx::KeepGraphicsDriversLoaded();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
