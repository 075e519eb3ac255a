#include "platform/run_error.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace kelva {
namespace {

TEST(RunErrorTest, PrintsTheNumberAndWhereAndExitsWithTheNumber) {
    EXPECT_EXIT(RunError(2, "open Kelva.Cfg"), ::testing::ExitedWithCode(2),
                "^Runtime error 2 at open Kelva\\.Cfg\\.\n$");
    EXPECT_EXIT(RunError(101, "write news.ans"), ::testing::ExitedWithCode(101),
                "^Runtime error 101 at write news\\.ans\\.\n$");
}

void SayGoodbye() {
    (void)!::write(STDERR_FILENO, "terminal restored\n", 18);
}

TEST(RunErrorTest, TheHookRunsBeforeTheMessage) {
    EXPECT_EXIT(
        {
            SetRunErrorHook(SayGoodbye);
            RunError(5, "create kelva.cfg");
        },
        ::testing::ExitedWithCode(5), "^terminal restored\nRuntime error 5 at create kelva");
}

} // namespace
} // namespace kelva
