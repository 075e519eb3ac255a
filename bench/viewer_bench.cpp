// The viewer whole: --text on the generator's 10,000-page ANSI screen file against
// bench/view_text.c, a minimal C interpreter that does the same work (the same sequences,
// the same picture rule, the same UTF-8 text), run in turns (ABAB...); the viewer's peak
// memory at three sizes of screen file; and --html at 1,000 and 10,000 pages against
// --text of the same files. The interpreter must write the viewer's text byte for byte,
// on that file and on one that tries every sequence, or the bench fails. The programs are
// the ones beside this one. Prints lines "ROW|what|measured|goal" for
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

constexpr int Runs = 11;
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
    constexpr int HtmlRuns = Runs;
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

// What a program writes on its standard output in `folder`, through a file, so that this
// process stays small.
std::string TextOf(const fs::path& folder, const std::vector<std::string>& argv) {
    std::string command = "cd '" + folder.string() + "' &&";
    for (const std::string& word : argv)
        command += " '" + word + "'";
    command += " >text.out 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "%s failed in %s\n", argv[0].c_str(), folder.c_str());
        std::exit(1);
    }
    std::string text = kelva::testing::ReadWholeFile(folder / "text.out");
    fs::remove(folder / "text.out");
    return text;
}

// A screen file that tries every sequence and single byte the viewer reads: moves,
// erases of every kind, colours and their resets, wrap off and on, save and restore,
// scrolling, the board's bytes, control glyphs, sequences it skips, clears of blank
// screens in black and in colour, and text in column 80.
std::string EverySequence() {
    const std::string e = "\x1b[";
    std::string s = "\x0c\x0c" + e + "2J";
    s += e + "1;33;44mHello" + e + "0m world\r\n\ttab\bX" + e + "5;70Hedge of the line!" + e +
         "?7l" + e + "7;75Hno wrap here at all" + e + "?7h" + e + "s" + e + "20;1Hsaved" + e +
         "u*" + e + "3A" + e + "2B" + e + "4C" + e + "1D" + e + "K";
    s += "\x01";
    for (int i = 0; i < 30; ++i)
        s += "scroll " + std::to_string(i) + "\r\n";
    s += e + "10;10H" + e + "1K" + e + "12;1H" + e + "2K" + e + "15;40H" + e + "1J" + e + "0J";
    s += "glyphs \x02\x03\x04\x06\x0e\x1f\x7f\xb0\xdb\xff\x00.";
    s += e + "7;5;8mhidden" + e + "27;25;28m" + e + "22;39;49m";
    s += e + "=5h" + e +
         "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;"
         "28;29;30;31;32;33;34;35;36m many";
    s += "\x1b(B\x1b\x1b[31mred\x1b[12345678901;99999Hfar" + e + "99;99f" + std::string(3, 'z');
    s += "\x07\x05\x17" + e + "2J" + e + "44m" + e + "2J\x0c" + e + "0m\x0c\x0c";
    s += e + "1;1H" + std::string(2000, '#') + "\x0c";
    s += "last screen" + e;
    return s;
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

    // The interpreter is only a yardstick while it writes what the viewer writes.
    const fs::path folder = Scratch / ("pages" + std::to_string(Pages));
    kelva::testing::WriteWholeFile(folder / "sequences.ans", EverySequence());
    const std::string yardstick = (BinDir / "view_text").string();
    bool same = true;
    for (const char* file : {"news.ans", "sequences.ans"}) {
        const std::string a = TextOf(folder, {view, "--text", file});
        const std::string b = TextOf(folder, {yardstick, file});
        std::fprintf(stderr, "%s: viewer %zu bytes of text, interpreter %zu\n", file, a.size(),
                     b.size());
        if (a.empty() || a != b) same = false;
    }
    Row("viewer --text against the minimal interpreter, 10,000 pages and every sequence",
        same ? "same text" : "DIFFERS", "the same");

    // The two in turns, so that both meet the same machine.
    std::vector<double> viewer;
    std::vector<double> minimal;
    for (int i = 0; i < Runs; ++i) {
        viewer.push_back(Run(folder, {view, "--text", "news.ans"}).ms);
        minimal.push_back(Run(folder, {yardstick, "news.ans"}).ms);
    }
    const double a = Median(viewer);
    const double b = Median(minimal);
    const auto range = [](const std::vector<double>& v) {
        return Format("%.0f", *std::min_element(v.begin(), v.end())) + "-" +
               Format("%.0f", *std::max_element(v.begin(), v.end()));
    };
    Row("viewer --text, 10,000 pages / minimal interpreter",
        Format("%.2fx", a / b) + " (" + Format("%.0f ms", a) + " vs " + Format("%.0f ms", b) +
            "; ranges " + range(viewer) + " vs " + range(minimal) + ")",
        "within 1.10x");
    std::fprintf(stderr, "viewer --text on %s: %.0f MB, medians %.1f ms vs %.1f ms\n",
                 (folder / "news.ans").c_str(),
                 static_cast<double>(fs::file_size(folder / "news.ans")) / 1e6, a, b);

    HtmlRows(view);
    return same ? 0 : 1;
}
