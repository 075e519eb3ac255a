#include "platform/terminal/tmux_terminal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace kelva::pty {

namespace {

// Applies the parameters of one SGR sequence.
void ApplySgr(const std::string& parameters, ScreenCell& pen) {
    std::vector<int> codes;
    std::stringstream in(parameters);
    std::string code;
    while (std::getline(in, code, ';')) {
        codes.push_back(code.empty() ? 0 : std::atoi(code.c_str()));
    }
    if (codes.empty()) {
        codes.push_back(0);
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int c = codes[i];
        if (c == 0) {
            pen = ScreenCell{};
        } else if (c == 1) {
            pen.bold = true;
        } else if (c == 5) {
            pen.blink = true;
        } else if (c == 7) {
            pen.reverse = true;
        } else if (c == 22) {
            pen.bold = false;
        } else if (c == 25) {
            pen.blink = false;
        } else if (c == 27) {
            pen.reverse = false;
        } else if (c >= 30 && c <= 37) {
            pen.fg = c - 30;
        } else if (c >= 40 && c <= 47) {
            pen.bg = c - 40;
        } else if (c >= 90 && c <= 97) {
            pen.fg = c - 90 + 8;
        } else if (c >= 100 && c <= 107) {
            pen.bg = c - 100 + 8;
        } else if (c == 39) {
            pen.fg = -1;
        } else if (c == 49) {
            pen.bg = -1;
        } else if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
            (c == 38 ? pen.fg : pen.bg) = codes[i + 2];
            i += 2;
        }
    }
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// tmux marks cells of the line-drawing set with SO ... SI; these are their glyphs.
std::string LineDrawingGlyph(char letter) {
    switch (letter) {
    case 'l':
        return "┌";
    case 'k':
        return "┐";
    case 'm':
        return "└";
    case 'j':
        return "┘";
    case 'q':
        return "─";
    case 'x':
        return "│";
    case 't':
        return "├";
    case 'u':
        return "┤";
    case 'v':
        return "┴";
    case 'w':
        return "┬";
    case 'n':
        return "┼";
    case 'a':
        return "▒";
    case '0':
        return "█";
    default:
        return std::string(1, letter);
    }
}

} // namespace

std::vector<ScreenRow> ParseCapture(const std::string& capture) {
    std::vector<ScreenRow> rows(1);
    ScreenCell pen;
    bool lineDrawing = false;
    for (std::size_t i = 0; i < capture.size();) {
        const auto byte = static_cast<unsigned char>(capture[i]);
        if (byte == 0x0E || byte == 0x0F) {
            lineDrawing = byte == 0x0E;
            ++i;
        } else if (byte == '\n') {
            rows.emplace_back();
            ++i;
        } else if (byte == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < capture.size() && (capture[end] < 0x40 || capture[end] > 0x7E)) {
                ++end;
            }
            if (end < capture.size() && capture[end] == 'm') {
                ApplySgr(capture.substr(i + 2, end - i - 2), pen);
            }
            i = end + 1;
        } else {
            std::size_t length = 1;
            if (byte >= 0xF0) {
                length = 4;
            } else if (byte >= 0xE0) {
                length = 3;
            } else if (byte >= 0xC0) {
                length = 2;
            }
            ScreenCell cell = pen;
            cell.glyph = lineDrawing && length == 1 ? LineDrawingGlyph(capture[i])
                                                    : capture.substr(i, length);
            rows.back().push_back(cell);
            i += length;
        }
    }
    return rows;
}

std::string Glyphs(const std::vector<ScreenRow>& screen, int row, int column, int count) {
    std::string glyphs;
    if (row < 1 || row > static_cast<int>(screen.size())) {
        return glyphs;
    }
    const ScreenRow& cells = screen[row - 1];
    for (int c = column; c < column + count; ++c) {
        glyphs += c <= static_cast<int>(cells.size()) ? cells[c - 1].glyph : " ";
    }
    return glyphs;
}

TmuxTerminal::TmuxTerminal(const SceneOptions& options) {
    char exe[PATH_MAX] = {};
    EXPECT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);

    // The program waits for "go" so that tmux records its output from the first byte.
    std::ofstream script(dir_ + "/run.sh");
    script << "cd " << Quoted(dir_) << "\n"
           << "while [ ! -e go ]; do sleep 0.02; done\n"
           << "stty -g > before.txt\n"
           << "ulimit -c 0\n"
           // Ctrl+C reaches the whole pane: the shell outlives it, the program does not.
           << "trap : INT QUIT\n"
           << "env TERM=" << options.term << " LANG=" << options.locale
           << " LC_ALL=" << options.locale << " " << options.environment
           << " KELVA_TERMINAL_SCENE=1 " << Quoted(exe)
           << " --gtest_filter=TerminalChild.DISABLED_Scene --gtest_also_run_disabled_tests"
              " --gtest_color=no\n"
           << "code=$?\n"
           << "stty -g > after.txt\n"
           << "echo $code > status.new && mv status.new status.txt\n"
           // The pane stays alive so that tmux keeps reporting on the terminal.
           << "exec sleep 600\n";
    script.close();

    Tmux("new-session -d -s scene -x 80 -y 25 " + Quoted("sh " + dir_ + "/run.sh") +
         " \\; set -g status off \\; pipe-pane -t scene -O " +
         Quoted("cat >> " + dir_ + "/raw.bin"));
    std::ofstream(dir_ + "/go").put('\n');
}

TmuxTerminal::~TmuxTerminal() {
    Tmux("kill-server");
}

std::string TmuxTerminal::Tmux(const std::string& arguments) const {
    const std::string command = "env -u TMUX tmux -u -f /dev/null -S " + Quoted(dir_ + "/tmux") +
                                " " + arguments + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, n);
        }
        pclose(pipe);
    }
    return output;
}

std::string TmuxTerminal::ReadFile(const std::string& name) const {
    return testing::ReadWholeFile(dir_ + "/" + name);
}

std::vector<ScreenRow> TmuxTerminal::Screen() {
    return ParseCapture(Tmux("capture-pane -p -e -t scene"));
}

std::string TmuxTerminal::Text() {
    return Tmux("capture-pane -p -t scene");
}

std::string TmuxTerminal::Format(const std::string& format) {
    std::string value = Tmux("display-message -p -t scene " + Quoted(format));
    while (!value.empty() && value.back() == '\n') {
        value.pop_back();
    }
    return value;
}

void TmuxTerminal::SendKeys(const std::string& keys) {
    Tmux("send-keys -t scene " + keys);
}

void TmuxTerminal::Resize(int columns, int rows) {
    Tmux("resize-window -t scene -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxTerminal::RawOutput() const {
    return ReadFile("raw.bin");
}

int TmuxTerminal::ChildPid() {
    return std::atoi(ReadFile("child.pid").c_str());
}

bool TmuxTerminal::Ended(int& status) const {
    const std::string text = ReadFile("status.txt");
    if (text.empty()) {
        return false;
    }
    status = std::atoi(text.c_str());
    return true;
}

std::string TmuxTerminal::SettingsBefore() const {
    return ReadFile("before.txt");
}
std::string TmuxTerminal::SettingsAfter() const {
    return ReadFile("after.txt");
}

bool TmuxTerminal::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool TmuxTerminal::WaitForText(const std::string& text) {
    return WaitFor([&] { return Text().find(text) != std::string::npos; });
}

bool TmuxTerminal::WaitForEnd(int& status) {
    return WaitFor([&] { return Ended(status); });
}

} // namespace kelva::pty
