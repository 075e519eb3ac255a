// How much of one core the setup program's key waits use on a real terminal while no key
// comes. Run it in a terminal (bench/idle_cpu_terminal.sh runs it under tmux):
//
//   idle_cpu_terminal_bench MODE SECONDS RESULT_FILE
//
// MODE is "waitkey" (the field editor's wait, idle clock not yet out), "waitkey-clock"
// (the same with the idle display running from the first second) or "menu" (the menu
// bar's wait). After SECONDS of waiting, the CPU time used during the wait is set against
// the wall time, one line is appended to RESULT_FILE and the program ends.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pc/pc.h"
#include "platform/pc/text_console.h"
#include "toolkit/field_editor.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Mode;
double Seconds = 10;
const char* ResultFile = nullptr;
Clock::time_point WallStart;
double CpuStart = 0;
long Passes = 0;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void StartMeasuring() {
    WallStart = Clock::now();
    CpuStart = CpuSeconds();
}

// Called on every pass of the wait; ends the program once the time is up.
void OnePass() {
    ++Passes;
    const double wall = std::chrono::duration<double>(Clock::now() - WallStart).count();
    if (wall < Seconds) return;
    const double cpu = CpuSeconds() - CpuStart;
    if (FILE* out = std::fopen(ResultFile, "a")) {
        std::fprintf(out, "%-14s %6.2f%% of one core (%.3f s CPU in %.2f s, %ld passes, %.0f/s)\n",
                     Mode.c_str(), 100.0 * cpu / wall, cpu, wall, Passes, Passes / wall);
        std::fclose(out);
    }
    kelva::EndProgram(0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s waitkey|waitkey-clock|menu SECONDS RESULT_FILE\n", argv[0]);
        return 2;
    }
    Mode = argv[1];
    Seconds = std::atof(argv[2]);
    ResultFile = argv[3];

    using namespace kelva;
    StartSession();
    InitVideo();
    InitWindows();
    ConsoleInit();
    InitInput();
    InitMenu();
    FillBlock(1, 3, 80, 23, 1, 0, 219);

    if (Mode == "menu") {
        const std::string list[] = {"| Program Info ", "| System ", "| Edit   ", "| Quit   "};
        Menu.IdleHook = OnePass;
        StartMeasuring();
        RunMenu(list, 4, 1);
    } else {
        if (Mode == "waitkey-clock") KeyWait.ClockDelay = 0;
        KeyWait.WaitIdleHook = OnePass;
        std::string text = "a field waiting for a key";
        StartMeasuring();
        EditInputField(10, 12, 40, 60, text, 1, Input, 116);
    }
    EndProgram(0);
}
