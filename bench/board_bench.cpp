// What a board profile costs: the real generator on 10,000 full pages in ten-second mode
// (every event of the page in both files) with --board synchronet against the default,
// run whole and in turns (A B A B ...), 11 runs each: the wall time, which the syncs make
// move by tens of per cent, and the CPU time the runs took (user and system) as context.
// Prints "ROW|what|measured|goal" for bench/run.sh; details go to the standard error.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/files.h"
#include "test_support/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int Runs = 11;
constexpr int Pages = 10000;

// Every field at its full length, a colour on every line.
std::string NewsFile() {
    std::vector<std::string> lines;
    for (int n = 1; n <= Pages; ++n) {
        std::string subject = "Board news number " + std::to_string(n) + " ";
        subject.resize(58, '-');
        lines.insert(lines.end(), {std::to_string(1 + n % 15), "24.12.2026",
                                   std::to_string(1 + (n + 7) % 15), subject});
        for (int k = 1; k <= 10; ++k) {
            std::string text = "Page " + std::to_string(n) + ", line " + std::to_string(k) + ":";
            while (text.size() < 73)
                text += " the board's news";
            text.resize(73);
            lines.push_back(std::to_string(1 + (n + k) % 15));
            lines.push_back(text);
        }
    }
    return kelva::testing::CrLfLines(lines);
}

struct Times {
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
};

double ChildrenCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void RunOnce(const fs::path& program, const fs::path& folder,
             const std::vector<std::string>& arguments, Times& times) {
    const double cpuBefore = ChildrenCpuMs();
    kelva::testing::RunOptions options;
    options.arguments = arguments;
    options.keepOutput = false;
    const kelva::testing::ProgramRun run = kelva::testing::RunProgram(program, folder, options);
    if (run.exitCode != 0) {
        std::fprintf(stderr, "kelvarine failed in %s\n", folder.c_str());
        std::exit(1);
    }
    times.wallMs.push_back(run.seconds * 1000);
    times.cpuMs.push_back(ChildrenCpuMs() - cpuBefore);
}

double MedianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    const kelva::testing::ScratchFolder scratch("kelva_board_bench");
    const fs::path folder = scratch.Path();
    const fs::path kelvarine = fs::read_symlink("/proc/self/exe").parent_path() / "kelvarine";
    kelva::testing::WriteWholeFile(folder / "Kelva.txt", NewsFile());
    kelva::testing::WriteWholeFile(
        folder / "kelva.cfg",
        kelva::testing::CrLfLines({"W", "news.ans", "news.asc", "Ann Sysop", "Harbour Light"}));

    const std::vector<std::string> board = {"--board", "synchronet"};
    Times settle;
    RunOnce(kelvarine, folder, {}, settle); // the files and the page cache settle first
    Times ra;
    Times synchronet;
    for (int i = 0; i < Runs; ++i) {
        RunOnce(kelvarine, folder, {}, ra);
        RunOnce(kelvarine, folder, board, synchronet);
    }
    const auto range = [](const std::vector<double>& v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f-%.0f", *std::min_element(v.begin(), v.end()),
                      *std::max_element(v.begin(), v.end()));
        return std::string(text);
    };
    const auto ratio = [&](const std::vector<double>& a, const std::vector<double>& b) {
        char text[160];
        std::snprintf(text, sizeof text, "%.3fx (%.0f ms vs %.0f ms; ranges %s vs %s)",
                      MedianOf(a) / MedianOf(b), MedianOf(a), MedianOf(b), range(a).c_str(),
                      range(b).c_str());
        return std::string(text);
    };
    std::printf("ROW|generator, 10,000 pages, --board synchronet / default|%s|at most 1.02x\n",
                ratio(synchronet.wallMs, ra.wallMs).c_str());
    std::printf("ROW|  the same in CPU time (user and system)|%s|\n",
                ratio(synchronet.cpuMs, ra.cpuMs).c_str());
    std::fprintf(stderr, "board bench: %d pages, %.1f MB ANSI file with the profile\n", Pages,
                 static_cast<double>(fs::file_size(folder / "news.ans")) / 1e6);
    return 0;
}
