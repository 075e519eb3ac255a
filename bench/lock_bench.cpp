// What the data-file lock costs a save: a page 1 save of a 264-line news file with the
// lock, against the same save with locking turned off (a switch only this program
// uses), alternated in one run so that both meet the same disk. Prints a "ROW|..." line
// for bench/run.sh; the single timings go to the standard error.
#include "data_files/news_file.h"
#include "platform/files/folder_lock.h"

#include "test_support/files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Rounds = 11;

double SaveMs(const kelva::NewsPage& page) {
    const auto start = std::chrono::steady_clock::now();
    kelva::ReplaceNewsPage(1, page);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Ms(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, ms < 10 ? "%.2f ms" : "%.1f ms", ms);
    return text;
}

} // namespace

int main() {
    kelva::testing::ScratchFolder scratch("kelva_lock_bench");
    scratch.Enter();
    std::filesystem::current_path(scratch.Path());
    std::vector<std::string> lines;
    for (int i = 1; i <= 264; ++i)
        lines.push_back("news line " + std::to_string(i));
    kelva::testing::WriteWholeFile("Kelva.txt", kelva::testing::CrLfLines(lines));
    const kelva::NewsPage page = kelva::ReadNewsPage(1);
    SaveMs(page); // the first save makes KELVA1.TXT; not counted
    std::vector<double> locked;
    std::vector<double> unlocked;
    for (int round = 0; round < Rounds; ++round) {
        kelva::SetFolderLocking(true);
        locked.push_back(SaveMs(page));
        kelva::SetFolderLocking(false);
        unlocked.push_back(SaveMs(page));
        std::fprintf(stderr, "round %d: %.3f ms locked, %.3f ms unlocked\n", round + 1,
                     locked.back(), unlocked.back());
    }
    const double a = Median(locked);
    const double b = Median(unlocked);
    std::printf("ROW|page 1 save, 264 lines, with the lock / without|%.2fx (%s vs %s, median of "
                "%d, alternated)|\n",
                a / b, Ms(a).c_str(), Ms(b).c_str(), Rounds);
    return 0;
}
