// The terminal back end on a real terminal: a tmux pane runs a small scene (a box,
// colours, symbols, the cursor, keys) drawn into the video grid, and the tests read back
// what tmux shows, what was sent, and how the terminal is left afterwards.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/base/run_error.h"
#include "platform/pc/pc.h"
#include "platform/pc/text_console.h"
#include "platform/pc/video_grid.h"
#include "platform/terminal/tmux_terminal.h"

namespace kelva {
namespace {

using pty::SceneOptions;
using pty::TmuxTerminal;

void Put(int column, int row, std::uint8_t attr, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int offset = CellOffset(column + static_cast<int>(i), row);
        VideoGrid[offset] = static_cast<std::uint8_t>(text[i]);
        VideoGrid[offset + 1] = attr;
    }
}

std::string Hex(std::uint8_t byte) {
    char text[4];
    std::snprintf(text, sizeof text, " %02X", byte);
    return text;
}

// The program the tests run on the terminal. Keys it reads are listed on row 20; some
// plain keys do more: r a run error, b break checking on, u underline cursor, h hidden
// cursor, g the bell, Esc the end.
TEST(TerminalChild, DISABLED_Scene) {
    if (std::getenv("KELVA_TERMINAL_SCENE") == nullptr) {
        GTEST_SKIP() << "runs on a terminal, started by the other terminal tests";
    }
    if (FILE* pid = std::fopen("child.pid", "w")) {
        std::fprintf(pid, "%d\n", static_cast<int>(getpid()));
        std::fclose(pid);
    }
    StartSession();
    ConsoleSetTextAttr(0x07);
    ConsoleClear();
    Put(3, 2, 0x1E, "\xC9\xCD\xCD\xBB"); // yellow on blue double frame
    Put(3, 3, 0x1E, "\xBAHi\xBA");
    Put(3, 4, 0x1E, "\xC8\xCD\xCD\xBC");
    Put(3, 6, 0x4F, "\x82\x9C\x01"); // e acute, pound, smiley: white on red
    Put(3, 7, 0x8A, "Blink");        // light green, blinking
    Put(3, 8, 0x70, "X");            // black on light grey
    Put(1, 21, 0x07, "mode " + std::to_string(BiosVideoMode()));
    ConsoleGotoXY(10, 12);
    BiosSetCursorShape(4, 7);
    std::string keys = "keys:";
    for (;;) {
        const std::uint8_t key = ReadKey();
        if (key == 0) {
            keys += Hex(0) + Hex(ReadKey());
        } else if (key == 27) {
            break;
        } else {
            keys += Hex(key);
        }
        switch (key) {
        case 'r':
            RunError(ErrAccessDenied, "open Kelva.Cfg");
        case 'b':
            SetBreakCheck(true);
            break;
        case 'u':
            BiosSetCursorShape(6, 7);
            break;
        case 'h':
            BiosSetCursorShape(0x16, 0);
            break;
        case 'g':
            SoundBell();
            break;
        default:
            break;
        }
        Put(1, 20, 0x07, keys);
    }
    ConsoleClear();
    ConsoleWriteLine(" See ya later ! ");
    EndProgram(0);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The colour parameters of every SGR sequence in the output, listed: 30-38, 40-48 and
// 90-107, not 39 and 49 (the terminal's own colours).
std::string ColorParameters(const std::string& output) {
    std::string found;
    for (std::size_t at = output.find("\x1b["); at != std::string::npos;
         at = output.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < output.size() &&
               (std::isdigit(static_cast<unsigned char>(output[end])) || output[end] == ';')) {
            ++end;
        }
        if (end >= output.size() || output[end] != 'm') {
            continue;
        }
        std::stringstream parameters(output.substr(at + 2, end - at - 2));
        std::string parameter;
        while (std::getline(parameters, parameter, ';')) {
            const int n = parameter.empty() ? 0 : std::stoi(parameter);
            if ((n >= 30 && n <= 48 && n != 39) || (n >= 90 && n <= 107)) {
                found += parameter + " ";
            }
        }
    }
    return found;
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The program ended with `status`, and the terminal is as the program found it: same
// settings, main screen, cursor shown, cursor keys back in normal mode.
void ExpectEnd(TmuxTerminal& terminal, int status) {
    int ended = -1;
    ASSERT_TRUE(terminal.WaitForEnd(ended));
    EXPECT_EQ(ended, status);
    EXPECT_FALSE(terminal.SettingsBefore().empty());
    EXPECT_EQ(terminal.SettingsAfter(), terminal.SettingsBefore());
    // tmux may still be reading the program's last output when the shell goes on.
    const auto modes = [&] {
        return terminal.Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}");
    };
    terminal.WaitFor([&] { return modes() == "0 1 0"; });
    EXPECT_EQ(modes(), "0 1 0");
}

class TerminalBackEnd : public ::testing::Test {
  protected:
    // Waits until the scene's first frame is up.
    void WaitForScene(TmuxTerminal& terminal) {
        ASSERT_TRUE(terminal.WaitForText("\u2551Hi\u2551")) << terminal.Text();
        ASSERT_TRUE(terminal.WaitForText("mode ")) << terminal.Text();
    }
};

TEST_F(TerminalBackEnd, CellsColorsBoxesCursorAndKeys) {
    TmuxTerminal terminal;
    WaitForScene(terminal);
    const auto screen = terminal.Screen();
    EXPECT_EQ(pty::Glyphs(screen, 2, 3, 4), "╔══╗");
    EXPECT_EQ(pty::Glyphs(screen, 3, 3, 4), "║Hi║");
    EXPECT_EQ(pty::Glyphs(screen, 4, 3, 4), "╚══╝");
    EXPECT_EQ(pty::Glyphs(screen, 6, 3, 3), "é£☺");
    EXPECT_EQ(pty::Glyphs(screen, 21, 1, 6), "mode 3");
    // PC colours reach the terminal in its own numbering: PC yellow 14 is bright yellow
    // 11, PC blue 1 is 4, PC red 4 is 1, PC light green 10 is 10, light grey 7 is 7.
    const struct {
        int row;
        int column;
        int fg;
        int bg;
        bool blink;
    } colors[] = {
        {2, 3, 11, 4, false}, {3, 4, 11, 4, false}, {4, 6, 11, 4, false}, {6, 3, 15, 1, false},
        {6, 5, 15, 1, false}, {7, 3, 10, 0, true},  {7, 7, 10, 0, true},  {8, 3, 0, 7, false},
    };
    for (const auto& c : colors) {
        const pty::ScreenCell& cell = screen[c.row - 1][c.column - 1];
        EXPECT_EQ(cell.fg, c.fg) << "row " << c.row << " column " << c.column;
        EXPECT_EQ(cell.bg, c.bg) << "row " << c.row << " column " << c.column;
        EXPECT_EQ(cell.blink, c.blink) << "row " << c.row << " column " << c.column;
    }
    // The console's cursor (10, 12) as a blinking block.
    const auto cursor = [&] { return terminal.Format("#{cursor_x} #{cursor_y} #{cursor_flag}"); };
    terminal.WaitFor([&] { return cursor() == "9 11 1"; });
    EXPECT_EQ(cursor(), "9 11 1");
    EXPECT_TRUE(terminal.WaitFor([&] { return Contains(terminal.RawOutput(), "\033[1 q"); }));

    // Home as tmux sends it for xterm-256color, F3, typed é and £, Ctrl+C.
    terminal.SendKeys("Home");
    terminal.SendKeys("F3");
    terminal.SendKeys("-l é£");
    terminal.SendKeys("C-c");
    EXPECT_TRUE(terminal.WaitForText("keys: 00 47 00 3D 82 9C 03")) << terminal.Text();
    terminal.SendKeys("u");
    EXPECT_TRUE(terminal.WaitFor([&] { return Contains(terminal.RawOutput(), "\033[3 q"); }));
    // The bell reaches the terminal.
    EXPECT_EQ(Count(terminal.RawOutput(), "\a"), 0);
    terminal.SendKeys("g");
    EXPECT_TRUE(terminal.WaitFor([&] { return Count(terminal.RawOutput(), "\a") == 1; }));
    terminal.SendKeys("h");
    EXPECT_TRUE(terminal.WaitFor([&] { return terminal.Format("#{cursor_flag}") == "0"; }));
    // Each frame sent only what changed: the box went out once.
    EXPECT_EQ(Count(terminal.RawOutput(), "╔"), 1);

    terminal.SendKeys("Escape");
    ExpectEnd(terminal, 0);
    // The last screen's text stays on the terminal, and the cursor style is reset.
    EXPECT_TRUE(terminal.WaitForText("\n See ya later !\n")) << terminal.Text();
    EXPECT_FALSE(Contains(terminal.Text(), "Hi"));
    EXPECT_TRUE(terminal.WaitFor([&] { return Contains(terminal.RawOutput(), "\033[0 q"); }));
}

// The bytes of `text` for send-keys -H, so that escape sequences reach the program as a
// terminal would send them.
std::string HexKeys(const std::string& text) {
    std::string keys = "-H";
    for (const char byte : text) {
        keys += Hex(static_cast<std::uint8_t>(byte));
    }
    return keys;
}

// Alt+X and Alt+A arrive as the PC's Alt keys, Alt+Enter, a mouse report and the paste
// markers not at all, the pasted text as typed keys, a glyph whose code is Esc's not at
// all, an invalid UTF-8 byte alone is dropped; a plain Esc still ends the scene.
TEST_F(TerminalBackEnd, KeysAreKeysAndTextIsText) {
    TmuxTerminal terminal;
    WaitForScene(terminal);
    terminal.SendKeys("M-x");
    terminal.SendKeys("M-a");
    terminal.SendKeys("M-Enter");
    terminal.SendKeys(HexKeys("\x1b[<0;10;10M"));
    terminal.SendKeys(HexKeys("\x1b[200~hi\x1b[201~"));
    terminal.SendKeys("-l Q←Z");
    terminal.SendKeys("-H 41 ff 42 43");
    EXPECT_TRUE(terminal.WaitForText("keys: 00 2D 00 1E 68 69 51 5A 41 42 43\n"))
        << terminal.Text();
    terminal.SendKeys("Escape");
    ExpectEnd(terminal, 0);
}

TEST_F(TerminalBackEnd, ResizeRedrawsAndASmallTerminalSaysWhatItWants) {
    TmuxTerminal terminal;
    WaitForScene(terminal);
    terminal.Resize(60, 20);
    ASSERT_TRUE(terminal.WaitForText("The terminal is 60 x 20: this screen wants 80 x 25"))
        << terminal.Text();
    auto screen = terminal.Screen();
    EXPECT_EQ(pty::Glyphs(screen, 3, 3, 4), "║Hi║");
    EXPECT_EQ(pty::Glyphs(screen, 20, 1, 16), "The terminal is ");
    // Too narrow for the long notice: a shorter one, whole, on the last line.
    terminal.Resize(40, 10);
    ASSERT_TRUE(terminal.WaitForText("Terminal 40 x 10, too small for 80 x 25")) << terminal.Text();
    EXPECT_EQ(pty::Glyphs(terminal.Screen(), 10, 1, 40),
              "Terminal 40 x 10, too small for 80 x 25 ");
    terminal.Resize(80, 25);
    ASSERT_TRUE(terminal.WaitFor([&] { return !Contains(terminal.Text(), "wants 80 x 25"); }));
    ASSERT_TRUE(terminal.WaitForText("mode 3"));
    screen = terminal.Screen();
    EXPECT_EQ(pty::Glyphs(screen, 2, 3, 4), "╔══╗");
    EXPECT_EQ(screen[1][2].bg, 4);
    terminal.SendKeys("Escape");
    ExpectEnd(terminal, 0);
}

class TerminalSignals : public TerminalBackEnd, public ::testing::WithParamInterface<int> {};

TEST_P(TerminalSignals, EndTheProgramWithTheTerminalRestored) {
    TmuxTerminal terminal;
    WaitForScene(terminal);
    const int pid = terminal.ChildPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, GetParam()), 0);
    // Ended by the signal itself, as the shell sees it.
    ExpectEnd(terminal, 128 + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignals,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT));

TEST_F(TerminalBackEnd, RunErrorRestoresTheTerminalBeforeItsMessage) {
    TmuxTerminal terminal;
    WaitForScene(terminal);
    terminal.SendKeys("r");
    ExpectEnd(terminal, 5);
    ASSERT_TRUE(terminal.WaitForText("Runtime error 5 at open Kelva.Cfg.")) << terminal.Text();
    // The screen stays above the message, as the PC leaves it.
    const std::string text = terminal.Text();
    EXPECT_LT(text.find("║Hi║"), text.find("Runtime error"));
}

TEST_F(TerminalBackEnd, BreakCheckingOnMakesCtrlCEndTheProgram) {
    TmuxTerminal terminal;
    WaitForScene(terminal);
    terminal.SendKeys("b");
    ASSERT_TRUE(terminal.WaitForText("keys: 62"));
    terminal.SendKeys("C-c");
    ExpectEnd(terminal, 128 + SIGINT);
}

struct MonochromeCase {
    const char* title;
    SceneOptions options;
};

void PrintTo(const MonochromeCase& c, std::ostream* os) {
    *os << c.title;
}

class MonochromeTerminal : public TerminalBackEnd,
                           public ::testing::WithParamInterface<MonochromeCase> {};

// A terminal without colours, or NO_COLOR on one with them: video mode 7 and its
// attributes. vt100 also pads its strings ($<2> after sgr0), which must never show, not
// even in the screen left behind.
TEST_P(MonochromeTerminal, ShowsTheMonochromeScreen) {
    TmuxTerminal terminal(GetParam().options);
    WaitForScene(terminal);
    const auto screen = terminal.Screen();
    EXPECT_EQ(pty::Glyphs(screen, 21, 1, 6), "mode 7");
    EXPECT_TRUE(screen[7][2].reverse);  // black on grey
    EXPECT_FALSE(screen[2][3].reverse); // yellow on blue: the background is the darker
    EXPECT_TRUE(screen[2][3].bold);
    EXPECT_EQ(screen[2][3].fg, -1);
    EXPECT_EQ(screen[2][3].bg, -1);
    terminal.SendKeys("Escape");
    ExpectEnd(terminal, 0);
    ASSERT_TRUE(terminal.WaitForText(" See ya later !")) << terminal.Text();
    EXPECT_FALSE(Contains(terminal.Text(), "$<")) << terminal.Text();
    EXPECT_FALSE(Contains(terminal.RawOutput(), "$<"));
    // No colour was ever asked of the terminal.
    EXPECT_EQ(ColorParameters(terminal.RawOutput()), "");
}

INSTANTIATE_TEST_SUITE_P(Terminals, MonochromeTerminal,
                         ::testing::Values(MonochromeCase{"Vt100", {.term = "vt100"}},
                                           MonochromeCase{"NoColor", {.environment = "NO_COLOR=1"}},
                                           MonochromeCase{
                                               "NoColorOnVt100",
                                               {.term = "vt100", .environment = "NO_COLOR=1"}}),
                         [](const ::testing::TestParamInfo<MonochromeCase>& info) {
                             return std::string(info.param.title);
                         });

TEST_F(TerminalBackEnd, AnEmptyNoColorLeavesTheColors) {
    TmuxTerminal terminal({.environment = "NO_COLOR="});
    WaitForScene(terminal);
    const auto screen = terminal.Screen();
    EXPECT_EQ(pty::Glyphs(screen, 21, 1, 6), "mode 3");
    terminal.SendKeys("Escape");
    ExpectEnd(terminal, 0);
}

struct RefusedCase {
    const char* title;
    SceneOptions options;
    std::string message; // after the program's name
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.title;
}

class RefusedTerminal : public TerminalBackEnd,
                        public ::testing::WithParamInterface<RefusedCase> {};

// A terminal the screen cannot be drawn on is refused before anything is sent: one line,
// exit 1, the terminal as it was.
TEST_P(RefusedTerminal, IsRefusedInOneLine) {
    TmuxTerminal terminal(GetParam().options);
    int status = -1;
    ASSERT_TRUE(terminal.WaitForEnd(status)) << terminal.Text();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(terminal.SettingsAfter(), terminal.SettingsBefore());
    // The scene is a test program, so its last line is the program's.
    const std::string raw = terminal.RawOutput();
    const std::string line = "terminal_tests: " + GetParam().message + "\r\n";
    ASSERT_GE(raw.size(), line.size()) << raw;
    EXPECT_EQ(raw.substr(raw.size() - line.size()), line) << raw;
    EXPECT_EQ(raw.find('\x1b'), std::string::npos) << raw;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, RefusedTerminal,
    ::testing::Values(
        RefusedCase{"Dumb",
                    {.term = "dumb"},
                    "terminal 'dumb' cannot place the cursor or clear; use one that can "
                    "(TERM=xterm-256color)"},
        RefusedCase{"NoType",
                    {.term = ""},
                    "TERM is not set; set it to your terminal's type, e.g. TERM=xterm-256color"},
        RefusedCase{"Unknown",
                    {.term = "no-such-terminal"},
                    "unknown terminal type 'no-such-terminal' (TERM); set TERM to your "
                    "terminal's, e.g. TERM=xterm-256color"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) {
        return std::string(info.param.title);
    });

TEST_F(TerminalBackEnd, LocaleWithoutUtf8DrawsLinesAndStandIns) {
    TmuxTerminal terminal({.locale = "C"});
    ASSERT_TRUE(terminal.WaitForText("Hi")) << terminal.Text();
    ASSERT_TRUE(terminal.WaitForText("mode 3"));
    const auto screen = terminal.Screen();
    // The terminal's line-drawing set has single lines only.
    EXPECT_EQ(pty::Glyphs(screen, 2, 3, 4), "┌──┐");
    EXPECT_EQ(pty::Glyphs(screen, 3, 3, 4), "│Hi│");
    EXPECT_EQ(pty::Glyphs(screen, 6, 3, 3), "eLo");
    terminal.SendKeys("Escape");
    ExpectEnd(terminal, 0);
}

} // namespace
} // namespace kelva
