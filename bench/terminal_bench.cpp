// What the terminal back end sends to an xterm-256color terminal of 80 x 25 (a pseudo-
// terminal in this process, UTF-8): bytes for one typed character (its cell and the
// cursor one step on), for a field of 30 cells drawn anew, and for whole screens.
// Prints lines "ROW|what|measured|goal" that bench/run.sh puts in its table; the
// benchmark report itself goes to the standard error.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <thread>

#include "platform/base/version.h"
#include "platform/pc/text_console.h"
#include "platform/terminal/session.h"
#include "platform/terminal/terminal_screen.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace {

using namespace std::chrono_literals;

int Master = -1;
std::atomic<long> BytesRead{0};

// Reads the terminal's side of the pseudo-terminal for as long as the program runs.
void DrainMaster() {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(Master, buffer, sizeof buffer);
        if (n > 0) {
            BytesRead += n;
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return;
        }
    }
}

// Bytes that reach the terminal for one frame: the count once it has been still a while.
long FrameBytes() {
    const long before = BytesRead;
    kelva::PresentFrame();
    long seen = BytesRead;
    for (;;) {
        std::this_thread::sleep_for(15ms);
        const long now = BytesRead;
        if (now == seen) {
            return now - before;
        }
        seen = now;
    }
}

// The setup program's main screen in outline: menu bar, double rule, the blue wall of
// character 219, a title line and the help line.
void DrawMainScreen() {
    using namespace kelva;
    ConsoleSetTextAttr(0x07);
    ConsoleClear();
    WriteAt(1, 1, 7, 0, std::string(13, ' '));
    WriteAt(14, 1, 0, 3, " Program Info ");
    WriteAt(28, 1, 7, 0, "    System     Edit       Quit");
    WriteAt(1, 2, 12, 0, std::string(80, static_cast<char>(0xCD)));
    FillBlock(1, 3, 80, 23, 1, 0, 219);
    WriteAt(15, 15, 14, 1, " " KELVA_PRODUCT_TITLE " Setup Program (C) Kelvarine Authors");
    WriteAt(1, 24, 12, 0, std::string(80, static_cast<char>(0xC4)));
    WriteAt(1, 25, 11, 0, "Program Information");
}

// A screen with nothing in common with the main screen: text in 16 colours everywhere.
void DrawBusyScreen() {
    for (int row = 1; row <= 25; ++row) {
        std::string text;
        for (int column = 1; column <= 80; ++column) {
            text += static_cast<char>('A' + (row * 7 + column) % 26);
        }
        for (int part = 0; part < 8; ++part) {
            kelva::WriteAt(1 + part * 10, row, (row + part) % 16, (row + part + 1) % 8,
                           text.substr(static_cast<std::size_t>(part) * 10, 10));
        }
    }
}

void Start() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int slave = -1;
    if (openpty(&Master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("openpty");
        std::exit(1);
    }
    std::thread(DrainMaster).detach();
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::FILE* terminal = fdopen(slave, "r+");
    if (terminal == nullptr || !kelva::StartSessionOn(terminal, terminal)) {
        std::fprintf(stderr, "the terminal back end did not start\n");
        std::exit(1);
    }
    kelva::InitVideo();
    kelva::InitWindows();
    DrawMainScreen();
    FrameBytes();
}

// A character typed into a field: one cell, and the cursor one step to the right.
void BM_TypedCharacter(benchmark::State& state) {
    DrawMainScreen();
    kelva::CursorNormal();
    FrameBytes();
    long bytes = 0;
    int column = 20;
    for (auto _ : state) {
        kelva::WriteAt(column, 12, 4, 7, std::string(1, static_cast<char>('A' + column % 26)));
        column = column == 59 ? 20 : column + 1;
        kelva::ConsoleGotoXY(column, 12);
        bytes += FrameBytes();
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// One cell changed while the cursor stays where it is, 20 columns away (argument 1) or
// hidden (argument 0).
void BM_OneCell(benchmark::State& state) {
    DrawMainScreen();
    if (state.range(0) != 0) {
        kelva::CursorNormal();
    } else {
        kelva::CursorHidden();
    }
    kelva::ConsoleGotoXY(60, 12);
    FrameBytes();
    long bytes = 0;
    bool odd = false;
    for (auto _ : state) {
        kelva::WriteAt(40, 12, odd ? 14 : 15, 4, odd ? "A" : "B");
        odd = !odd;
        bytes += FrameBytes();
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// A field of 30 cells drawn with new text, as the field editor redraws it.
void BM_Field30(benchmark::State& state) {
    DrawMainScreen();
    kelva::ConsoleGotoXY(20, 10);
    FrameBytes();
    long bytes = 0;
    bool odd = false;
    for (auto _ : state) {
        kelva::WriteAt(20, 10, 4, 7,
                       odd ? "C:\\BBS\\DISPLAY\\NEWS.ANS        "
                           : "Kelvarine news of the week...!");
        odd = !odd;
        bytes += FrameBytes();
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// The main screen sent whole, as after a resize.
void BM_RepaintMainScreen(benchmark::State& state) {
    DrawMainScreen();
    FrameBytes();
    long bytes = 0;
    for (auto _ : state) {
        kelva::RedrawEverything();
        bytes += FrameBytes();
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// Every cell changed: the main screen and a screen of text in all colours in turn.
void BM_EveryCellChanged(benchmark::State& state) {
    long bytes = 0;
    bool odd = false;
    for (auto _ : state) {
        if (odd) {
            DrawMainScreen();
        } else {
            DrawBusyScreen();
        }
        odd = !odd;
        bytes += FrameBytes();
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_OneCell)->Arg(1)->Arg(0)->Iterations(40);
BENCHMARK(BM_TypedCharacter)->Iterations(40);
BENCHMARK(BM_Field30)->Iterations(40);
BENCHMARK(BM_RepaintMainScreen)->Iterations(10);
BENCHMARK(BM_EveryCellChanged)->Iterations(10);

// Keeps the bytes per frame of every benchmark for the summary rows.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> bytes;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto found = run.counters.find("bytes");
            if (found != run.counters.end()) {
                const std::string& args = run.run_name.args;
                bytes[run.run_name.function_name + (args.empty() ? "" : "/" + args)] =
                    found->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Start();
    RecordingReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    kelva::CloseTerminal();

    const auto row = [&](const char* what, const char* name, const char* goal) {
        const auto found = reporter.bytes.find(name);
        if (found == reporter.bytes.end()) {
            return;
        }
        std::printf("ROW|%s|%.0f bytes|%s\n", what, found->second, goal);
    };
    row("terminal: one cell, cursor shown 20 columns away", "BM_OneCell/1", "under 40 bytes");
    row("terminal: one cell, cursor hidden", "BM_OneCell/0", "under 40 bytes");
    row("terminal: a typed character, cursor one step on", "BM_TypedCharacter", "under 40 bytes");
    row("terminal: a 30-cell field drawn anew", "BM_Field30", "");
    row("terminal: full repaint of the main screen", "BM_RepaintMainScreen", "under 12 KB");
    row("terminal: every cell changed", "BM_EveryCellChanged", "under 12 KB");
    return 0;
}
