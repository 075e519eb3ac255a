#include "platform/gen_console.h"

#include "common/scratch_dir.h"

#include <fcntl.h>

namespace kelva {
namespace {

class GenConsoleTest : public testing::ScratchDirTest {
  protected:
    // Runs the console calls on a file and gives what they wrote.
    std::string Capture(bool ansi, void (*calls)()) {
        const int fd = ::open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        GenConsoleInitOn(fd, ansi);
        calls();
        GenConsoleFinish();
        ::close(fd);
        return testing::ReadWholeFile("console.txt");
    }
};

void Sample() {
    GenClearScreen();
    GenSetColor(9);
    GenWrite("\xC4[");
    GenSetColor(14);
    GenWriteLine("Kelvarine");
    GenSetColor(4);
    GenWrite("red");
    GenGotoXY(2, 3);
    GenSetColor(15);
    GenWriteLine("Ready !!");
    GenGotoXY(1, 10);
}

TEST_F(GenConsoleTest, OnATerminalColoursAndMovesWithAnsiSequences) {
    EXPECT_EQ(Capture(true, Sample), "\x1b[2J\x1b[H"
                                     "\x1b[94m\xE2\x94\x80["
                                     "\x1b[93mKelvarine\r\n"
                                     "\x1b[31mred"
                                     "\x1b[3;2H\x1b[97mReady !!\r\n"
                                     "\x1b[10;1H\x1b[0m");
}

TEST_F(GenConsoleTest, ElsewhereWritesPlainLinesInUtf8) {
    EXPECT_EQ(Capture(false, Sample), "\xE2\x94\x80[Kelvarine\nred\nReady !!\n");
}

} // namespace
} // namespace kelva
