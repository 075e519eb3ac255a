#include "platform/base/run_error.h"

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

TEST(RunErrorTest, ControlBytesInTheLocationAreShownEscaped) {
    struct Case {
        std::string where;
        std::string shown;
    };
    const Case cases[] = {
        {"create \x1b]0;owned\x07news.ans", "create \\x1b]0;owned\\x07news.ans"},
        {"create a\nb\rc\td", "create a\\x0ab\\x0dc\\x09d"},
        {std::string("x\0y", 3), "x\\x00y"},
        {"del\x7f c1\x80\x9b\x9f", "del\\x7f c1\\x80\\x9b\\x9f"},
        // From 160 up the bytes stay (code page 437 letters such as \xa0, UTF-8 sequences);
        // 128-159 are C1 controls to some terminals, so \x82 is escaped.
        {"caf\x82 \xa0\xff \xc3\xa9", "caf\\x82 \xa0\xff \xc3\xa9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeControlBytes(c.where), c.shown) << c.shown;
    EXPECT_EXIT(RunError(5, "create \x1b[31mred\nnews.ans"), ::testing::ExitedWithCode(5),
                "^Runtime error 5 at create \\\\x1b\\[31mred\\\\x0anews\\.ans\\.\n$");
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
