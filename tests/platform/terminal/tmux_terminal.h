// A real terminal for the terminal back end: a tmux pane that runs this test program's
// child scene (TerminalChild.DISABLED_Scene), with tmux as the terminal that shows it.
// The pane's screen is read back with its colours, its raw output is kept, and the
// terminal's settings are taken with stty before and after the program.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "test_support/files.h"

namespace kelva::pty {

// One cell of the pane as tmux shows it: the glyph (UTF-8) and its SGR rendition.
// Colours are the terminal's numbers 0-15, -1 for the default.
struct ScreenCell {
    std::string glyph = " ";
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
};
using ScreenRow = std::vector<ScreenCell>;

// Rows of `tmux capture-pane -p -e` output, the renditions carried from cell to cell.
std::vector<ScreenRow> ParseCapture(const std::string& capture);
// The glyphs of a row from `column` (1-based) on, `count` cells.
std::string Glyphs(const std::vector<ScreenRow>& screen, int row, int column, int count);

struct SceneOptions {
    std::string term = "xterm-256color";
    std::string locale = "C.UTF-8";
    std::string environment = {}; // more NAME=value settings for the program, space-separated
};

class TmuxTerminal {
  public:
    explicit TmuxTerminal(const SceneOptions& options = {});
    ~TmuxTerminal();
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    std::vector<ScreenRow> Screen();
    std::string Text(); // the pane's text, rows joined by '\n'
    // A tmux format of the pane, e.g. "#{cursor_flag}".
    std::string Format(const std::string& format);
    void SendKeys(const std::string& keys);
    void Resize(int columns, int rows);

    // The program's output exactly as it reached the terminal.
    std::string RawOutput() const;
    // The scene's process id (it writes it when it starts).
    int ChildPid();
    // True once the program ended; `status` is the shell's $?.
    bool Ended(int& status) const;
    std::string SettingsBefore() const; // stty -g before the program
    std::string SettingsAfter() const;

    // Polls until `done` holds, for up to `limit`.
    bool WaitFor(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(20));
    bool WaitForText(const std::string& text);
    bool WaitForEnd(int& status);

  private:
    std::string Tmux(const std::string& arguments) const;
    std::string ReadFile(const std::string& name) const;

    testing::ScratchFolder scratch_{"kelva-terminal"};
    std::string dir_ = scratch_.Path().string();
};

} // namespace kelva::pty
