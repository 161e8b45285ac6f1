/*
 * Checks a lock held per folder: the first object to acquire a folder owns it, a second is told
 * that another is running, and a request to come forward reaches the owner's handler through Poll.
 * Further tests cover release at the end of the owner's life, a leftover file, a very long path
 * and a missing folder.
 */
#include <gtest/gtest.h>

#include "platform/win32/SingleInstance.h"
#include "support/TestPaths.h"

namespace {

using qvx::SingleInstance;

TEST(SingleInstance, SecondStartFindsTheFirstAndAsksItForward)
{
    qvxtest::TempDir dir;
    SingleInstance first;
    ASSERT_EQ(first.Acquire(dir.Path().string()), SingleInstance::Result::First);
    int asked = 0;
    first.SetForwardHandler([&] { ++asked; });

    SingleInstance second;
    EXPECT_EQ(second.Acquire(dir.Path().string()), SingleInstance::Result::AnotherRunning);
    EXPECT_TRUE(SingleInstance::AskRunningInstanceForward(dir.Path().string()));
    first.Poll();
    EXPECT_EQ(asked, 1);
    // One request runs the handler once, so a second Poll with nothing new waiting must leave the
    // count at 1.
    first.Poll();
    EXPECT_EQ(asked, 1);
}

TEST(SingleInstance, TheLockIsFreeAgainOnceReleased)
{
    qvxtest::TempDir dir;
    {
        // No release is called; the end of this scope destroys the owner, and that must free the
        // folder.
        SingleInstance first;
        ASSERT_EQ(first.Acquire(dir.Path().string()), SingleInstance::Result::First);
    }
    EXPECT_FALSE(SingleInstance::AskRunningInstanceForward(dir.Path().string()));
    SingleInstance again;
    EXPECT_EQ(again.Acquire(dir.Path().string()), SingleInstance::Result::First);
}

TEST(SingleInstance, AStaleSocketFileDoesNotStopANewStart)
{
    qvxtest::TempDir dir;
    qvxtest::WriteFile(dir / "instance.sock", "left behind");
    SingleInstance first;
    ASSERT_EQ(first.Acquire(dir.Path().string()), SingleInstance::Result::First);
    int asked = 0;
    first.SetForwardHandler([&] { ++asked; });
    EXPECT_TRUE(SingleInstance::AskRunningInstanceForward(dir.Path().string()));
    first.Poll();
    EXPECT_EQ(asked, 1);
}

TEST(SingleInstance, LongFolderNamesUseAnAbstractSocket)
{
    qvxtest::TempDir dir;
    // This one name is already longer than the 108 bytes Linux allows for a socket path, so no
    // file path below it would fit.
    auto deep = dir.Path() / std::string(120, 'x');
    std::filesystem::create_directories(deep);
    SingleInstance first;
    ASSERT_EQ(first.Acquire(deep.string()), SingleInstance::Result::First);
    int asked = 0;
    first.SetForwardHandler([&] { ++asked; });
    EXPECT_TRUE(SingleInstance::AskRunningInstanceForward(deep.string()));
    first.Poll();
    EXPECT_EQ(asked, 1);
}

TEST(SingleInstance, MissingFolderFails)
{
    SingleInstance first;
    EXPECT_EQ(first.Acquire("/nonexistent/qvx-folder"), SingleInstance::Result::Failed);
}

} // namespace
