// The data files and the generator, each against a yardstick in C that does the same work
// and nothing else (bench/file_life.c): the real generator on 10 and on 10,000 pages (end
// mode "W") against a program with the same file life, and a news page save on 264 and on
// 1,000,000 lines against a minimal save by the same line rules with the same file life,
// each as a whole program, start-up included. As context, whole processes too: the
// generator's file life against its documented life (what the safe-replace rule costs),
// and the save's yardstick against two plain copies. The generator's peak memory at
// several file sizes. Program and yardstick run in turns (ABAB...); every timing is the
// median of Runs runs, with their range. A yardstick that does not do what its program
// does (other file calls, other bytes written) fails the bench. Prints lines
// "ROW|what|measured|goal" that bench/run.sh puts in its table; details go to the
// standard error.
#include "data_files/news_file.h"
#include "test_support/files.h"
#include "test_support/run_program.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 21, not 11: the generator's 10,000-page row has a margin smaller than the spread of a
// median of 11 on a shared machine.
constexpr int Runs = 21;
constexpr int BoardPages = 10;
constexpr int GeneratorPages = 10000;
constexpr int BoardNewsLines = 264;
constexpr int ReplaceLines = 1000000;

fs::path Scratch;
fs::path BinDir; // the generator stands beside this program

using kelva::testing::CrLfLines;
using kelva::testing::ReadWholeFile;
using kelva::testing::WriteWholeFile;
using ChildRun = kelva::testing::ProgramRun;

bool Failed = false; // a yardstick that does not do its program's work

// A news page as the editor lets the sysop fill it: every field at its full length.
std::string NewsPageText(int n) {
    std::string subject = "Bulletin " + std::to_string(n) + ": board news";
    subject.resize(30, '.');
    std::vector<std::string> lines{std::to_string(1 + n % 15), "22.12.2026",
                                   std::to_string(1 + (n + 3) % 15), subject};
    for (int k = 1; k <= 10; ++k) {
        lines.push_back(std::to_string(1 + (n + k) % 15));
        std::string text = "Line " + std::to_string(k) + " of page " + std::to_string(n) + " ";
        while (text.size() < 70)
            text += "news of the board ";
        text.resize(70);
        lines.push_back(text);
    }
    return CrLfLines(lines);
}

fs::path MakeGeneratorFolder(const std::string& name, int pages) {
    const fs::path folder = Scratch / name;
    fs::create_directories(folder);
    WriteWholeFile(folder / "kelva.cfg",
                   CrLfLines({"W", "news.ans", "news.asc", "Sysop", "Board"}));
    // Page by page: this process stays small, and its size is what a forked child
    // starts from (see PeakMemoryRows).
    std::ofstream news(folder / "Kelva.txt", std::ios::binary | std::ios::trunc);
    for (int n = 1; n <= pages; ++n)
        news << NewsPageText(n);
    return folder;
}

// The calls that make a file life, for strace.
constexpr const char* TracedCalls =
    "openat,open,creat,read,write,pwrite64,close,fsync,fdatasync,sync_file_range,rename,"
    "renameat,renameat2,link,linkat,unlink,unlinkat,flock,ftruncate,fchmod,fchown";

// A program beside this one, whole, in `folder`; `trace` names a file for strace's
// record of its file calls. The run stops when it fails.
ChildRun RunProgram(const fs::path& folder, const std::vector<std::string>& command,
                    const std::string& trace = "") {
    kelva::testing::RunOptions options;
    options.keepOutput = false;
    fs::path program = BinDir / command[0];
    if (!trace.empty()) {
        options.arguments = {"-f",
                             "-qq",
                             "-y",
                             "-o",
                             trace,
                             "-e",
                             "trace=" + std::string(TracedCalls),
                             program.string()};
        program = "strace";
    }
    options.arguments.insert(options.arguments.end(), command.begin() + 1, command.end());
    const ChildRun run = kelva::testing::RunProgram(program, folder, options);
    if (run.exitCode != 0) {
        std::fprintf(stderr, "%s failed in %s\n", command[0].c_str(), folder.c_str());
        std::exit(1);
    }
    return run;
}

ChildRun RunGenerator(const fs::path& folder) {
    return RunProgram(folder, {"kelvarine"});
}

void Row(const std::string& what, const std::string& measured, const std::string& goal) {
    std::printf("ROW|%s|%s|%s\n", what.c_str(), measured.c_str(), goal.c_str());
}

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

long OwnPeakKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A forked child counts this process's size until its exec, so these run first, while
// this process is still small; its own peak is shown as the floor of the figures.
void PeakMemoryRows() {
    for (const int pages : {100, 10000, 40000}) {
        const fs::path folder = MakeGeneratorFolder("memory", pages);
        const ChildRun run = RunGenerator(folder);
        Row("generator peak memory, " + std::to_string(pages) + " pages",
            Format("%.1f MiB", static_cast<double>(run.peakKiB) / 1024), "under 8 MiB, flat");
        fs::remove_all(folder);
    }
    Row("  (this program's own size then)",
        Format("%.1f MiB", static_cast<double>(OwnPeakKiB()) / 1024), "");
}

// A news file of `lines` lines of full pages, the last one cut where the count ends.
void WriteNewsLines(const fs::path& file, int lines) {
    std::string news;
    const int pages = (lines + kelva::NewsPageLineCount - 1) / kelva::NewsPageLineCount;
    for (int n = 1; n <= pages; ++n)
        news += NewsPageText(n);
    std::size_t at = 0;
    for (int i = 0; i < lines; ++i)
        at = news.find("\r\n", at) + 2;
    news.resize(at);
    WriteWholeFile(file, news);
}

struct Times {
    std::vector<double> ms;
    double Median() const {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double Least() const { return *std::min_element(ms.begin(), ms.end()); }
    double Most() const { return *std::max_element(ms.begin(), ms.end()); }
};

template <typename F> double Milliseconds(F&& once) {
    const auto start = std::chrono::steady_clock::now();
    once();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The two in turns, A B A B ..., so that both meet the machine as it is at the moment.
template <typename A, typename B> std::pair<Times, Times> TimeInTurns(A&& a, B&& b) {
    std::pair<Times, Times> t;
    for (int i = 0; i < Runs; ++i) {
        t.first.ms.push_back(Milliseconds(a));
        t.second.ms.push_back(Milliseconds(b));
    }
    return t;
}

std::string Ms(double ms) {
    return ms < 10 ? Format("%.1f", ms) : Format("%.0f", ms);
}

// "1.04x (402 ms vs 386 ms; ranges 398-410 vs 380-395)": the medians and their ranges.
void RatioRow(const std::string& what, const std::pair<Times, Times>& ab, const std::string& goal) {
    const Times& a = ab.first;
    const Times& b = ab.second;
    Row(what,
        Format("%.2fx", a.Median() / b.Median()) + " (" + Ms(a.Median()) + " ms vs " +
            Ms(b.Median()) + " ms; ranges " + Ms(a.Least()) + "-" + Ms(a.Most()) + " vs " +
            Ms(b.Least()) + "-" + Ms(b.Most()) + ")",
        goal);
}

// How many calls of each kind a traced run made on the files of its folder: the screen
// files, the news file, their temporary files and the folder itself. The console, the
// configuration file (read once at start-up) and the program's own libraries do not count.
std::map<std::string, int> FileCalls(const fs::path& trace) {
    std::map<std::string, int> calls;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t at = line.find_first_not_of("0123456789 ");
        if (at == std::string::npos || line.compare(at, 3, "+++") == 0 ||
            line.compare(at, 3, "---") == 0)
            continue;
        const std::size_t paren = line.find('(', at);
        if (paren == std::string::npos) continue;
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        bool system = lower.find("kelva.cfg") != std::string::npos;
        for (const char* skip : {"</dev/", "\"/dev/", "/lib", "/usr/", "/etc/", "/proc/", "/sys/"})
            system = system || line.find(skip) != std::string::npos;
        // A call on a file descriptor that strace could not name (the console's closed
        // standard input, say) tells nothing either.
        if (!system) ++calls[line.substr(at, paren - at)];
    }
    return calls;
}

// "same: 22 openat, 20 write, 22 close, ..." or what differs.
void FileLifeRow(const std::string& what, const fs::path& folder,
                 const std::vector<std::string>& program, const fs::path& yardFolder,
                 const std::vector<std::string>& yardstick) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) {
        Row(what, "not checked: strace is not installed", "the same");
        return;
    }
    RunProgram(folder, program, (Scratch / "program.trace").string());
    RunProgram(yardFolder, yardstick, (Scratch / "yardstick.trace").string());
    const std::map<std::string, int> a = FileCalls(Scratch / "program.trace");
    const std::map<std::string, int> b = FileCalls(Scratch / "yardstick.trace");
    std::string same;
    std::string differ;
    std::map<std::string, int> all = a;
    all.insert(b.begin(), b.end());
    for (const auto& [call, unused] : all) {
        (void)unused;
        const int n = a.count(call) ? a.at(call) : 0;
        const int m = b.count(call) ? b.at(call) : 0;
        if (n == m)
            same += (same.empty() ? "" : ", ") + std::to_string(n) + " " + call;
        else
            differ += (differ.empty() ? "" : ", ") + call + " " + std::to_string(n) + " vs " +
                      std::to_string(m);
    }
    Row(what, differ.empty() ? "same: " + same : "DIFFERS (program vs yardstick): " + differ,
        "the same");
    if (!differ.empty()) Failed = true;
}

// "same bytes: ..." when every file named is the same in both folders, byte for byte.
void SameBytesRow(const std::string& what, const fs::path& program, const fs::path& yardstick,
                  const std::vector<std::string>& files) {
    std::string differ;
    std::uintmax_t bytes = 0;
    for (const std::string& name : files) {
        const std::string a = ReadWholeFile(program / name);
        if (a != ReadWholeFile(yardstick / name) || !fs::exists(yardstick / name))
            differ += (differ.empty() ? "" : ", ") + name;
        bytes += a.size();
    }
    Row(what,
        !differ.empty()   ? "DIFFERS: " + differ
        : bytes < 1048576 ? Format("same bytes (%.0f KiB)", static_cast<double>(bytes) / 1024)
                          : Format("same bytes (%.1f MiB)", static_cast<double>(bytes) / 1048576),
        "the same");
    if (!differ.empty()) Failed = true;
}

// "same sizes: ..." when every file named has the same size in both folders: the
// generator's yardsticks write filler bytes in the pages' sizes, not the pages.
void SameSizesRow(const std::string& what, const fs::path& program,
                  const std::vector<fs::path>& yardsticks, const std::vector<std::string>& files) {
    std::string differ;
    for (const fs::path& yardstick : yardsticks)
        for (const std::string& name : files)
            if (!fs::exists(yardstick / name) ||
                fs::file_size(program / name) != fs::file_size(yardstick / name)) {
                if (!differ.empty()) differ += ", ";
                differ += (yardstick.filename() / name).string();
            }
    Row(what, differ.empty() ? "same sizes, page by page" : "DIFFERS: " + differ, "the same");
    if (!differ.empty()) Failed = true;
}

// A news file whose lines try every rule of the line reader: a lone LF inside a line, a
// CR without LF, a line longer than 255 characters, empty lines, and a Ctrl-Z in the
// middle of page 3 with text after it.
std::string LineRulesNews() {
    std::string news = NewsPageText(1);
    news.replace(news.find("Line 2"), 6, "Line\n2");
    news.replace(news.find("Line 3"), 6, "Line\r3");
    news.replace(news.find("Line 4"), 6, std::string(300, 'x'));
    news += "\r\n\r\n" + NewsPageText(2) + "\n\r";
    std::string third = NewsPageText(3);
    third.insert(third.find("Line 5") + 3, "\x1a");
    return news + third + NewsPageText(4);
}

} // namespace

int main() {
    const kelva::testing::ScratchFolder scratch("kelva_bench");
    Scratch = scratch.Path();
    BinDir = fs::read_symlink("/proc/self/exe").parent_path();

    PeakMemoryRows();

    // The generator: the real program and its yardstick, each in a folder of its own with
    // the same news file; the yardstick writes pages of the sizes the generator wrote.
    struct Board {
        std::string name;
        fs::path real;
        fs::path yard;
        std::vector<std::string> yardstick;
        std::string ansi;
        std::string plain;
    };
    const auto board = [](int pages) {
        Board b;
        b.name = std::to_string(pages);
        b.real = MakeGeneratorFolder("generator" + b.name, pages);
        RunGenerator(b.real);
        b.ansi = ReadWholeFile(b.real / "news.ans");
        b.plain = ReadWholeFile(b.real / "news.asc");
        // Every page of these news files has the same length on both screens.
        if (b.ansi.size() % pages != 0 || b.plain.size() % pages != 0) {
            std::fprintf(stderr, "pages of unequal length\n");
            std::exit(1);
        }
        b.yard = Scratch / ("yardstick" + b.name);
        fs::create_directories(b.yard);
        fs::copy_file(b.real / "kelva.cfg", b.yard / "kelva.cfg");
        fs::copy_file(b.real / "Kelva.txt", b.yard / "Kelva.txt");
        b.yardstick = {"file_life", "generator", std::to_string(pages),
                       std::to_string(b.ansi.size() / pages),
                       std::to_string(b.plain.size() / pages)};
        return b;
    };
    const Board big = board(GeneratorPages);
    const Board small = board(BoardPages);
    const auto generator = [](const Board& b) { return [&b = b] { RunGenerator(b.real); }; };
    const auto yardstick = [](const Board& b) {
        return [&b = b] { RunProgram(b.yard, b.yardstick); };
    };
    // The documented life in a folder of its own, with the same news file and page sizes.
    const fs::path documented = Scratch / "documented";
    fs::create_directories(documented);
    fs::copy_file(big.real / "kelva.cfg", documented / "kelva.cfg");
    fs::copy_file(big.real / "Kelva.txt", documented / "Kelva.txt");
    std::vector<std::string> documentedLife = big.yardstick;
    documentedLife[1] = "documented";
    RunProgram(big.yard, big.yardstick);
    RunProgram(documented, documentedLife);

    // The save: page 1 read and written back by a program of its own, and the yardstick,
    // each in its own folder, both first on the same news file, whose outputs must be the
    // same. That first save grows the file to whole pages; after it every save writes the
    // same bytes.
    const auto saveFolders = [](const std::string& name, const std::string& news) {
        const fs::path real = Scratch / ("save" + name);
        const fs::path yard = Scratch / ("saveyard" + name);
        fs::create_directories(real);
        fs::create_directories(yard);
        WriteWholeFile(real / "Kelva.txt", news);
        WriteWholeFile(yard / "Kelva.txt", news);
        RunProgram(real, {"save_page"});
        RunProgram(yard, {"file_life", "save"});
        return std::pair{real, yard};
    };
    const auto newsLines = [](int lines) {
        WriteNewsLines(Scratch / "lines.txt", lines);
        const std::string news = ReadWholeFile(Scratch / "lines.txt");
        fs::remove(Scratch / "lines.txt");
        return news;
    };
    const auto [bigSave, bigSaveYard] = saveFolders("big", newsLines(ReplaceLines));
    const auto [boardSave, boardSaveYard] = saveFolders("board", newsLines(BoardNewsLines));
    const auto [rulesSave, rulesSaveYard] = saveFolders("rules", LineRulesNews());
    const auto save = [](const fs::path& f) { return [&f = f] { RunProgram(f, {"save_page"}); }; };
    const auto saveYardstick = [](const fs::path& f) {
        return [&f = f] { RunProgram(f, {"file_life", "save"}); };
    };

    RatioRow("generator, 10 pages / same file life",
             TimeInTurns(generator(small), yardstick(small)), "within 1.02x");
    RatioRow("generator, 10,000 pages / same file life",
             TimeInTurns(generator(big), yardstick(big)), "within 1.02x");
    RatioRow("page 1 save, 264-line news file / minimal save",
             TimeInTurns(save(boardSave), saveYardstick(boardSaveYard)), "within 1.05x");
    RatioRow("page 1 save, 1,000,000 lines / minimal save",
             TimeInTurns(save(bigSave), saveYardstick(bigSaveYard)), "within 1.05x");

    // Context, whole processes against whole processes: what the safe-replace rule costs
    // the generator, and what the line rules and the syncs cost a save.
    RatioRow("  same file life / documented life (no temporary, no sync), 10,000 pages",
             TimeInTurns(yardstick(big), [&] { RunProgram(documented, documentedLife); }), "");
    RatioRow("  minimal save, 1,000,000 lines / two plain copies, no lines, no syncs",
             TimeInTurns(saveYardstick(bigSaveYard),
                         [&] {
                             RunProgram(bigSaveYard, {"file_life", "copy"});
                         }),
             "");

    // The yardsticks are only true while they do what the programs do.
    FileLifeRow("generator's file calls, 10 pages, against its yardstick", small.real,
                {"kelvarine"}, small.yard, small.yardstick);
    FileLifeRow("page save's file calls, 264 lines, against its yardstick", boardSave,
                {"save_page"}, boardSaveYard, {"file_life", "save"});
    SameSizesRow("generator's screen files, 10,000 pages, against both yardsticks'", big.real,
                 {big.yard, documented}, {"news.ans", "news.asc"});
    for (const auto& [what, real, yard] : {std::tuple{"264 lines", boardSave, boardSaveYard},
                                           std::tuple{"1,000,000 lines", bigSave, bigSaveYard},
                                           std::tuple{"every line rule", rulesSave, rulesSaveYard}})
        SameBytesRow(std::string("page save's files, ") + what + ", against its yardstick's", real,
                     yard, {"Kelva.txt", "kelva1.txt"});

    Row("generator bytes, 10,000 pages",
        Format("%.1f MiB in",
               static_cast<double>(fs::file_size(big.real / "Kelva.txt")) / 1048576) +
            Format(", %.1f MiB out",
                   static_cast<double>(big.ansi.size() + big.plain.size()) / 1048576),
        "");
    Row("page save bytes, 1,000,000 lines",
        Format("%.1f MiB read and written twice",
               static_cast<double>(fs::file_size(bigSave / "Kelva.txt")) / 1048576),
        "");
    std::fflush(stdout);
    return Failed ? 1 : 0;
}
