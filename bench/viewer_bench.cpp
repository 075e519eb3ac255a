// The viewer whole: --text on the generator's 10,000-page ANSI screen file against
// iconv -f CP437 -t UTF-8 of the same file, its peak memory at three sizes of screen
// file, and --html at 1,000 and 10,000 pages against --text of the same files. The programs are the
// ones beside this one (iconv from the PATH). Prints lines "ROW|what|measured|goal" for
// bench/run.sh; details go to the standard error.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support/files.h"
#include "test_support/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int Runs = 7;
constexpr int Pages = 10000;

fs::path Scratch;
fs::path BinDir;

struct ChildRun {
    double ms = 0;
    long peakKiB = 0;
};

// A program with its standard output to /dev/null, in `folder`. A forked child counts
// this process's size until its exec, so this process holds no file in memory.
ChildRun Run(const fs::path& folder, std::vector<std::string> argv) {
    kelva::testing::RunOptions options;
    options.arguments.assign(argv.begin() + 1, argv.end());
    options.keepOutput = false;
    const kelva::testing::ProgramRun run = kelva::testing::RunProgram(argv[0], folder, options);
    if (run.exitCode != 0) {
        std::fprintf(stderr, "%s failed in %s\n", argv[0].c_str(), folder.c_str());
        std::exit(1);
    }
    return {run.seconds * 1000, run.peakKiB};
}

// A news page with every field at its full length, the end mode "W": each page of the
// ANSI file then has its countdown and its five form feeds.
void WriteNews(const fs::path& folder, int pages) {
    fs::create_directories(folder);
    kelva::testing::WriteWholeFile(
        folder / "kelva.cfg",
        kelva::testing::CrLfLines({"W", "news.ans", "news.asc", "Sysop", "Board"}));
    std::ofstream news(folder / "Kelva.txt", std::ios::binary);
    for (int n = 1; n <= pages; ++n) {
        news << (1 + n % 15) << "\r\n22.12.2026\r\n" << (1 + (n + 3) % 15) << "\r\n";
        std::string subject = "Bulletin " + std::to_string(n) + ": board news";
        subject.resize(58, '.');
        news << subject << "\r\n";
        for (int k = 1; k <= 10; ++k) {
            std::string text = "Line " + std::to_string(k) + " of page " + std::to_string(n) + " ";
            while (text.size() < 73)
                text += "news of the board ";
            text.resize(73);
            news << (1 + (n + k) % 15) << "\r\n" << text << "\r\n";
        }
    }
}

fs::path ScreenFolder(int pages) {
    const fs::path folder = Scratch / ("pages" + std::to_string(pages));
    WriteNews(folder, pages);
    Run(folder, {(BinDir / "kelvarine").string()});
    fs::remove(folder / "Kelva.txt");
    fs::remove(folder / "news.asc");
    return folder;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Row(const std::string& what, const std::string& measured, const std::string& goal) {
    std::printf("ROW|%s|%s|%s\n", what.c_str(), measured.c_str(), goal.c_str());
    std::fflush(stdout);
}

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The web page of 1,000 and of 10,000 pages: its size, its time against --text of the
// same file (the two in turn), and whether its time grows with the pages alone.
void HtmlRows(const std::string& view) {
    constexpr int HtmlRuns = 5;
    double perPage[2] = {};
    int at = 0;
    for (const int pages : {1000, Pages}) {
        const fs::path folder = Scratch / ("pages" + std::to_string(pages));
        if (!fs::exists(folder / "news.ans")) ScreenFolder(pages);
        std::vector<double> html;
        std::vector<double> text;
        for (int i = 0; i < HtmlRuns; ++i) {
            html.push_back(Run(folder, {view, "--html", "page.html", "news.ans"}).ms);
            text.push_back(Run(folder, {view, "--text", "news.ans"}).ms);
        }
        const double a = Median(html);
        const double b = Median(text);
        const double size = static_cast<double>(fs::file_size(folder / "page.html"));
        fs::remove(folder / "page.html");
        perPage[at++] = a / pages;
        const std::string count = pages == 1000 ? "1,000" : "10,000";
        Row("viewer --html, " + count + " pages / --text",
            Format("%.2fx", a / b) + " (" + Format("%.0f ms", a) + " vs " + Format("%.0f ms", b) +
                "; " + Format("%.1f MiB page", size / (1024 * 1024)) + ", " +
                Format("%.1f KiB a page", size / 1024 / pages) + ")",
            "");
        std::fprintf(stderr, "viewer --html on %s: medians %.1f ms vs --text %.1f ms, %.0f bytes\n",
                     (folder / "news.ans").c_str(), a, b, size);
    }
    Row("viewer --html time a page, 10,000 / 1,000 pages",
        Format("%.2fx", perPage[1] / perPage[0]) + " (" + Format("%.1f", perPage[1] * 1000) +
            " vs " + Format("%.1f us", perPage[0] * 1000) + ")",
        "within 1.5x");
}

} // namespace

int main() {
    const kelva::testing::ScratchFolder scratch("kelva_view_bench");
    Scratch = scratch.Path();
    BinDir = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string view = (BinDir / "kelvarineview").string();

    // Peak memory first, while this process is small.
    for (const int pages : {1000, Pages, 40000}) {
        const fs::path folder = ScreenFolder(pages);
        const ChildRun run = Run(folder, {view, "--text", "news.ans"});
        Row("viewer --text peak memory, " + std::to_string(pages) + " pages",
            Format("%.1f MiB", static_cast<double>(run.peakKiB) / 1024) + " (" +
                Format("%.0f MiB file",
                       static_cast<double>(fs::file_size(folder / "news.ans")) / (1024 * 1024)) +
                ")",
            "under 8 MiB, flat");
        if (pages != Pages) fs::remove_all(folder);
    }

    // The two in turn, so that both meet the same machine.
    const fs::path folder = Scratch / ("pages" + std::to_string(Pages));
    std::vector<double> viewer;
    std::vector<double> iconv;
    for (int i = 0; i < Runs; ++i) {
        viewer.push_back(Run(folder, {view, "--text", "news.ans"}).ms);
        iconv.push_back(Run(folder, {"iconv", "-f", "CP437", "-t", "UTF-8", "news.ans"}).ms);
    }
    const double a = Median(viewer);
    const double b = Median(iconv);
    const auto range = [](const std::vector<double>& v) {
        return Format("%.0f", *std::min_element(v.begin(), v.end())) + "-" +
               Format("%.0f", *std::max_element(v.begin(), v.end()));
    };
    Row("viewer --text, 10,000 pages / iconv CP437 to UTF-8",
        Format("%.2fx", a / b) + " (" + Format("%.0f ms", a) + " vs " + Format("%.0f ms", b) +
            "; ranges " + range(viewer) + " vs " + range(iconv) + ")",
        "under 4x");
    std::fprintf(stderr, "viewer --text on %s: %.0f MB, medians %.1f ms vs iconv %.1f ms\n",
                 (folder / "news.ans").c_str(),
                 static_cast<double>(fs::file_size(folder / "news.ans")) / 1e6, a, b);

    HtmlRows(view);
    return 0;
}
