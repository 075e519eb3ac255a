#include "platform/base/run_error.h"
#include "test_support/run_program.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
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

TEST(RunErrorTest, TheFaultFollowsTheLineAfterTheHook) {
    EXPECT_EXIT(
        {
            SetProgramName("kelvarine");
            SetRunErrorHook(SayGoodbye);
            RunError(2, "open Kelva.Cfg", FileFault{"kelva.cfg", ENOENT});
        },
        ::testing::ExitedWithCode(2),
        "^terminal restored\nRuntime error 2 at open Kelva\\.Cfg\\.\n"
        "kelvarine: kelva\\.cfg: No such file or directory\n$");
}

class FaultLinesTest : public testing::ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        SetProgramName("prog");
        SetMissingFileHints(Hints);
    }
    void TearDown() override {
        SetMissingFileHints({});
        ScratchDirTest::TearDown();
    }
    static constexpr MissingFileHint Hints[] = {{"kelva.cfg", "make it first"}};
};

TEST_F(FaultLinesTest, TheReasonAndAHintWhereTheFixIsPlain) {
    testing::WriteWholeFile("plain", "x");
    std::filesystem::create_directory("folder");
    ASSERT_EQ(::symlink("gone/kelva.cfg", "link.cfg"), 0);
    struct Case {
        const char* what;
        const char* file;
        int err;
        const char* lines;
    };
    const Case cases[] = {
        {"no errno", "kelva.cfg", 0, ""},
        {"missing, with a hint", "kelva.cfg", ENOENT,
         "prog: kelva.cfg: No such file or directory\nprog: hint: make it first\n"},
        {"missing, no hint", "kelva.txt", ENOENT, "prog: kelva.txt: No such file or directory\n"},
        {"a link to nothing", "link.cfg", ENOENT,
         "prog: link.cfg: No such file or directory\n"
         "prog: hint: link.cfg is a symbolic link to gone/kelva.cfg, which is not there\n"},
        {"a folder", "folder", EISDIR,
         "prog: folder: Is a directory\nprog: hint: folder is a folder, where a file should be\n"},
        {"a FIFO", "fifo", NotARegularFile, "prog: fifo: not a regular file\n"},
        {"a FIFO without a reader", "fifo", ENXIO, "prog: fifo: not a regular file\n"},
        {"a link not followed", "link.cfg", ELOOP,
         "prog: link.cfg: Too many levels of symbolic links\n"
         "prog: hint: link.cfg is a symbolic link, which is not followed for this file\n"},
        {"a full disk", "plain", ENOSPC, "prog: plain: No space left on device\n"},
        {"control bytes", "a\x1b[2Jb", ENOENT, "prog: a\\x1b[2Jb: No such file or directory\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FaultLines(FileFault{c.file, c.err}), c.lines) << c.what;
}

// Who owns the file, or its folder when the file is not there, and who the program is.
TEST_F(FaultLinesTest, AccessDeniedSaysWhoOwnsWhat) {
    testing::WriteWholeFile("kelva.cfg", "x");
    ASSERT_EQ(::chmod("kelva.cfg", 0640), 0);
    std::filesystem::create_directory("locked");
    ASSERT_EQ(::chmod("locked", 0500), 0);
    const std::string owner =
        testing::AccountName(::geteuid()) + ":" + testing::GroupName(::getegid());
    const std::string me = "; you are " + testing::AccountName(::geteuid()) + "\n";
    EXPECT_EQ(FaultLines({"kelva.cfg", EACCES}),
              "prog: kelva.cfg: Permission denied\nprog: hint: kelva.cfg is owned by " + owner +
                  " with mode -rw-r-----" + me);
    EXPECT_EQ(FaultLines({"locked/news.ans", EACCES}),
              "prog: locked/news.ans: Permission denied\nprog: hint: the folder locked is owned "
              "by " +
                  owner + " with mode dr-x------" + me);
    EXPECT_EQ(FaultLines({"no/such/thing", EPERM}),
              "prog: no/such/thing: Operation not permitted\n");
}

} // namespace
} // namespace kelva
