#include "generator/gen_console.h"

#include "scratch_dir.h"

#include <fcntl.h>

namespace kelva {
namespace {

class GenConsoleTest : public testing::ScratchDirTest {
  protected:
    // Runs the console calls on a file and gives what they wrote.
    // `termType` null: not a terminal.
    // `utf8` false: a locale of another character set.
    std::string Capture(const char* termType, bool colorWanted, void (*calls)(), bool utf8 = true) {
        const int fd = ::open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        GenConsoleInitOn(fd, termType, colorWanted, utf8);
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

const std::string PlainLines = "\xE2\x94\x80[Kelvarine\nred\nReady !!\n";

struct TerminalCase {
    const char* title;
    const char* term; // null: not a terminal
    bool colorWanted;
    std::string expected;
};

class GenConsoleOnTerminals : public GenConsoleTest,
                              public ::testing::WithParamInterface<TerminalCase> {};

// The sequences are those of each terminal's description: xterm-256color clears with
// ESC[H ESC[2J, has 16 colours (setaf 9-15 as ESC[9Xm) and resets with ESC(B ESC[m; xterm
// has 8 colours, so bright ones are bold; vt100 has no colours and pads its clear and
// cup ($<50>, $<5>), which must never show; dumb cannot place the cursor.
TEST_P(GenConsoleOnTerminals, SendsWhatTheTerminalHas) {
    const TerminalCase& c = GetParam();
    EXPECT_EQ(Capture(c.term, c.colorWanted, Sample), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, GenConsoleOnTerminals,
    ::testing::Values(TerminalCase{"SixteenColors", "xterm-256color", true,
                                   "\x1b[H\x1b[2J"
                                   "\x1b[94m\xE2\x94\x80["
                                   "\x1b[93mKelvarine\r\n"
                                   "\x1b[31mred"
                                   "\x1b[3;2H\x1b[97mReady !!\r\n"
                                   "\x1b[10;1H\x1b(B\x1b[m"},
                      TerminalCase{"EightColorsBrightIsBold", "xterm", true,
                                   "\x1b[H\x1b[2J"
                                   "\x1b[1m\x1b[34m\xE2\x94\x80["
                                   "\x1b[33mKelvarine\r\n"
                                   "\x1b(B\x1b[m\x1b[31mred"
                                   "\x1b[3;2H\x1b[1m\x1b[37mReady !!\r\n"
                                   "\x1b[10;1H\x1b(B\x1b[m"},
                      TerminalCase{"NoColorWanted", "xterm-256color", false,
                                   "\x1b[H\x1b[2J"
                                   "\xE2\x94\x80[Kelvarine\r\n"
                                   "red"
                                   "\x1b[3;2HReady !!\r\n"
                                   "\x1b[10;1H"},
                      TerminalCase{"NoColorsAndPadding", "vt100", true,
                                   "\x1b[H\x1b[J"
                                   "\xE2\x94\x80[Kelvarine\r\n"
                                   "red"
                                   "\x1b[3;2HReady !!\r\n"
                                   "\x1b[10;1H"},
                      TerminalCase{"CannotPlaceTheCursor", "dumb", true, PlainLines},
                      TerminalCase{"UnknownTerminal", "no-such-terminal-type", true, PlainLines},
                      TerminalCase{"NotATerminal", nullptr, true, PlainLines}),
    [](const ::testing::TestParamInfo<TerminalCase>& info) {
        return std::string(info.param.title);
    });

// Single and double lines and corners as - | +, a block as #, a letter without its accent.
TEST_F(GenConsoleTest, OutsideUtf8TheTextIsShownInAscii) {
    const auto boxes = [] {
        GenWriteLine("\xDA\xC4\xBF\xB3\xC0\xD9 \xC9\xCD\xBB\xBA\xC8\xBC \xDB caf\x82");
    };
    EXPECT_EQ(Capture(nullptr, true, boxes, false), "+-+|++ +-+|++ # cafe\n");
    EXPECT_EQ(Capture("xterm-256color", false, Sample, false),
              "\x1b[H\x1b[2J-[Kelvarine\r\nred\x1b[3;2HReady !!\r\n\x1b[10;1H");
}

} // namespace
} // namespace kelva
