// The data files and the generator against plain buffered copies of the same bytes:
// the real generator on a news file of 10,000 pages (end mode "W"), ReplaceNewsPage on a
// news file of 1,000,000 lines, and the generator's peak memory at several file sizes.
// Prints lines "ROW|what|measured|goal" that bench/run.sh puts in its table; the
// benchmark report itself goes to the standard error.
#include "common/news_file.h"
#include "test_support/files.h"
#include "test_support/run_program.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int GeneratorPages = 10000;
constexpr int ReplaceLines = 1000000;
constexpr std::size_t CopyBufferSize = 64 * 1024;

using kelva::testing::CrLfLines;
using kelva::testing::ReadWholeFile;
using kelva::testing::WriteWholeFile;

fs::path Scratch;
fs::path BinDir; // the generator stands beside this program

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
    WriteWholeFile(folder / "kelva.cfg", CrLfLines({"W", "news.ans", "news.asc"}));
    // Page by page: this process stays small, and its size is what a forked child
    // starts from (see PeakMemoryRows).
    std::ofstream news(folder / "Kelva.txt", std::ios::binary | std::ios::trunc);
    for (int n = 1; n <= pages; ++n)
        news << NewsPageText(n);
    return folder;
}

// The real program in its folder; the run stops when it fails.
kelva::testing::ProgramRun RunGenerator(const fs::path& folder) {
    const kelva::testing::ProgramRun run = kelva::testing::RunProgram(BinDir / "kelvarine", folder);
    if (run.exitCode != 0) {
        std::fprintf(stderr, "kelvarine failed in %s\n", folder.c_str());
        std::exit(1);
    }
    return run;
}

// A plain buffered copy: reads `from` through a 64 KiB buffer into `to`.
void CopyFile(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> buffer(CopyBufferSize);
    ssize_t n;
    while ((n = ::read(in, buffer.data(), buffer.size())) > 0)
        if (::write(out, buffer.data(), static_cast<std::size_t>(n)) != n) std::abort();
    ::close(in);
    ::close(out);
}

// Writes `bytes` to a new file through a 64 KiB buffer.
void WriteBuffered(const fs::path& to, const std::string& bytes) {
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::size_t at = 0; at < bytes.size(); at += CopyBufferSize) {
        const std::size_t n = std::min(CopyBufferSize, bytes.size() - at);
        if (::write(out, bytes.data() + at, n) != static_cast<ssize_t>(n)) std::abort();
    }
    ::close(out);
}

void ReadBuffered(const fs::path& from) {
    const int in = ::open(from.c_str(), O_RDONLY);
    std::vector<char> buffer(CopyBufferSize);
    while (::read(in, buffer.data(), buffer.size()) > 0) {
    }
    ::close(in);
}

fs::path GeneratorFolder;
std::string GeneratedAnsi;
std::string GeneratedPlain;

void BM_Generator(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(RunGenerator(GeneratorFolder).seconds);
}

// The bytes the generator reads (the news file) and writes (its two screen files).
void BM_GeneratorCopy(benchmark::State& state) {
    for (auto _ : state) {
        ReadBuffered(GeneratorFolder / "Kelva.txt");
        WriteBuffered(GeneratorFolder / "copy.ans", GeneratedAnsi);
        WriteBuffered(GeneratorFolder / "copy.asc", GeneratedPlain);
    }
}

std::vector<std::string_view> Pages(const std::string& all, std::string_view head) {
    std::vector<std::string_view> pages;
    for (std::size_t at = 0; at < all.size();) {
        std::size_t next = all.find(head, at + 1);
        if (next == std::string::npos) next = all.size();
        pages.push_back(std::string_view(all).substr(at, next - at));
        at = next;
    }
    return pages;
}

std::vector<std::string_view> AnsiPages;
std::vector<std::string_view> PlainPages;

void AppendPiece(const fs::path& to, std::string_view piece) {
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (::write(out, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size()))
        std::abort();
    ::close(out);
}

// The same bytes with the generator's file life: both screen files opened, written and
// closed once per page. The floor that the page-by-page closing sets.
void BM_GeneratorCopyPerPage(benchmark::State& state) {
    for (auto _ : state) {
        ReadBuffered(GeneratorFolder / "Kelva.txt");
        WriteBuffered(GeneratorFolder / "copy.ans", "");
        WriteBuffered(GeneratorFolder / "copy.asc", "");
        for (std::size_t i = 0; i < AnsiPages.size(); ++i) {
            AppendPiece(GeneratorFolder / "copy.ans", AnsiPages[i]);
            AppendPiece(GeneratorFolder / "copy.asc", PlainPages[i]);
        }
    }
}

fs::path ReplaceFolder;

void BM_ReplaceNewsPage(benchmark::State& state) {
    fs::current_path(ReplaceFolder);
    kelva::NewsPage page;
    for (int i = 0; i < kelva::NewsPageLineCount; ++i)
        page[i] = "replaced " + std::to_string(i);
    for (auto _ : state)
        kelva::ReplaceNewsPage(5, page);
}

// The bytes ReplaceNewsPage reads and writes: the news file into the temporary copy and
// the temporary copy back.
void BM_ReplaceCopy(benchmark::State& state) {
    for (auto _ : state) {
        CopyFile(ReplaceFolder / "Kelva.txt", ReplaceFolder / "copy1.txt");
        CopyFile(ReplaceFolder / "copy1.txt", ReplaceFolder / "copy2.txt");
    }
}

// The same with the safe rewrite's sync of the final file before it is renamed.
void BM_ReplaceCopySynced(benchmark::State& state) {
    for (auto _ : state) {
        CopyFile(ReplaceFolder / "Kelva.txt", ReplaceFolder / "copy1.txt");
        CopyFile(ReplaceFolder / "copy1.txt", ReplaceFolder / "copy2.txt");
        const int fd = ::open((ReplaceFolder / "copy2.txt").c_str(), O_WRONLY);
        ::fsync(fd);
        ::close(fd);
    }
}

BENCHMARK(BM_Generator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GeneratorCopy)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GeneratorCopyPerPage)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReplaceNewsPage)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceCopy)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceCopySynced)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps the real time per iteration of every benchmark for the summary rows.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> milliseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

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
        const kelva::testing::ProgramRun run = RunGenerator(folder);
        Row("generator peak memory, " + std::to_string(pages) + " pages",
            Format("%.1f MiB", static_cast<double>(run.peakKiB) / 1024), "under 8 MiB, flat");
        fs::remove_all(folder);
    }
    Row("  (this program's own size then)",
        Format("%.1f MiB", static_cast<double>(OwnPeakKiB()) / 1024), "");
}

void MakeReplaceFolder() {
    ReplaceFolder = Scratch / "replace";
    fs::create_directories(ReplaceFolder);
    std::string news;
    const int pages = (ReplaceLines + kelva::NewsPageLineCount - 1) / kelva::NewsPageLineCount;
    for (int n = 1; n <= pages; ++n)
        news += NewsPageText(n);
    // Exactly 1,000,000 lines: the last page is cut after its 16th line.
    std::size_t at = 0;
    for (int i = 0; i < ReplaceLines; ++i)
        at = news.find("\r\n", at) + 2;
    news.resize(at);
    WriteWholeFile(ReplaceFolder / "Kelva.txt", news);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const kelva::testing::ScratchFolder scratch("kelva_bench");
    Scratch = scratch.Path();
    const fs::path startDir = fs::current_path();
    BinDir = fs::read_symlink("/proc/self/exe").parent_path();

    PeakMemoryRows();

    GeneratorFolder = MakeGeneratorFolder("generator", GeneratorPages);
    RunGenerator(GeneratorFolder);
    GeneratedAnsi = ReadWholeFile(GeneratorFolder / "news.ans");
    GeneratedPlain = ReadWholeFile(GeneratorFolder / "news.asc");
    AnsiPages = Pages(GeneratedAnsi, "\x1b[?7h");
    PlainPages = Pages(GeneratedPlain, "\x05\xda[");
    MakeReplaceFolder();

    // The benchmark's own report goes to the standard error; the standard output carries
    // only the rows.
    RecordingReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fs::current_path(startDir);

    const auto ms = [&](const char* name) {
        const auto found = reporter.milliseconds.find(name);
        return found == reporter.milliseconds.end() ? -1.0 : found->second;
    };
    const auto ratio = [&](const std::string& what, double a, double b, const char* goal) {
        if (a < 0 || b <= 0) return;
        Row(what, Format("%.2fx", a / b) + Format(" (%.0f ms", a) + Format(" vs %.0f ms)", b),
            goal);
    };
    const double generator = ms("BM_Generator");
    const double copy = ms("BM_GeneratorCopy");
    ratio("generator, 10,000 pages / plain copy", generator, copy, "within 2x");
    // Its last act is the 100 ms pause before the exit that every run makes.
    ratio("  the same without the closing 100 ms pause", generator - 100, copy, "");
    ratio("  against a copy that opens and closes per page", generator - 100,
          ms("BM_GeneratorCopyPerPage"), "");
    ratio("ReplaceNewsPage, 1,000,000 lines / plain copy", ms("BM_ReplaceNewsPage"),
          ms("BM_ReplaceCopy"), "within 2x");
    // The safe rewrite syncs the new file to the disk before renaming it into place.
    ratio("  against a copy that also syncs the new file", ms("BM_ReplaceNewsPage"),
          ms("BM_ReplaceCopySynced"), "");
    Row("generator bytes, 10,000 pages",
        Format("%.1f MiB in",
               static_cast<double>(fs::file_size(GeneratorFolder / "Kelva.txt")) / 1048576) +
            Format(", %.1f MiB out",
                   static_cast<double>(GeneratedAnsi.size() + GeneratedPlain.size()) / 1048576),
        "");
    Row("ReplaceNewsPage bytes",
        Format("%.1f MiB read and written twice",
               static_cast<double>(fs::file_size(ReplaceFolder / "Kelva.txt")) / 1048576),
        "");
    return 0;
}
