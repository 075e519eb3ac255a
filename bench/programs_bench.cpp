// The two programs as a sysop meets them, each on a pseudo-terminal of 80 x 25 cells
// with TERM=xterm-256color: how soon each shows its first output; what the setup program
// sends to the terminal for a typed character and for opening and closing the news
// editor; how often it wakes and how much CPU it takes while it waits in the menu and in
// a field; and its peak memory while it saves page 1 of a news file of 1,000,000 lines.
// The programs are the ones beside this one. Prints lines "ROW|what|measured|goal" for
// bench/run.sh.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using kelva::testing::CrLfLines;
using kelva::testing::WriteWholeFile;

fs::path Scratch;
fs::path BinDir;

constexpr int StartRuns = 20;
constexpr int TypedCharacters = 40;
constexpr int IdleSeconds = 60;
constexpr int BigNewsLines = 1000000;

// Keys as an xterm sends them once the program has switched the keypad on.
constexpr std::string_view KeyRight = "\x1bOC";
constexpr std::string_view KeyEnter = "\r";
constexpr std::string_view KeyEsc = "\x1b";

void Row(const std::string& what, const std::string& measured, const std::string& goal) {
    std::printf("ROW|%s|%s|%s\n", what.c_str(), measured.c_str(), goal.c_str());
    std::fflush(stdout);
}

template <typename... Args> std::string Format(const char* format, Args... args) {
    char text[200];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Session {
    pid_t pid = -1;
    int master = -1;
    std::string output;
    Clock::time_point started;
};

Session Start(const std::string& program, const fs::path& folder) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    Session s;
    s.started = Clock::now();
    s.pid = ::forkpty(&s.master, nullptr, nullptr, &size);
    if (s.pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return s;
}

// Reads one batch of what the program sent, waiting at most `waitMs`; false when nothing
// came (or the program has gone).
bool ReadSome(Session& s, int waitMs) {
    pollfd p{s.master, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::read(s.master, buffer, sizeof buffer);
    if (n <= 0) return false;
    s.output.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// Reads until the program has been quiet for `quietMs`; the number of bytes it sent.
std::size_t Drain(Session& s, int quietMs) {
    const std::size_t before = s.output.size();
    while (ReadSome(s, quietMs)) {
    }
    return s.output.size() - before;
}

// Reads until `text` has come (after `from`); false after `limitMs`.
bool WaitFor(Session& s, std::string_view text, std::size_t from, int limitMs) {
    const Clock::time_point start = Clock::now();
    while (s.output.find(text, from) == std::string::npos) {
        if (MsSince(start) > limitMs) return false;
        ReadSome(s, 20);
    }
    return true;
}

void Send(Session& s, std::string_view keys) {
    if (::write(s.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        std::perror("write to the terminal");
    // An Esc is only an Esc once no sequence follows it in the terminal's Esc delay.
    if (keys == KeyEsc) ::usleep(60 * 1000);
}

// Ends the program (Esc on the menu for the setup program) and waits for it.
void Finish(Session& s, bool sendEsc) {
    if (sendEsc) Send(s, KeyEsc);
    const Clock::time_point start = Clock::now();
    int status = 0;
    while (::waitpid(s.pid, &status, WNOHANG) == 0) {
        ReadSome(s, 20);
        if (MsSince(start) > 10000) {
            ::kill(s.pid, SIGKILL);
            ::waitpid(s.pid, &status, 0);
            break;
        }
    }
    ::close(s.master);
}

// Milliseconds from the start to the first byte the program sends, and to `text`.
struct StartTimes {
    double first = -1;
    double text = -1;
};
StartTimes TimeStart(Session& s, std::string_view text) {
    StartTimes t;
    while (t.text < 0 && MsSince(s.started) < 10000) {
        if (!ReadSome(s, 20)) continue;
        if (t.first < 0) t.first = MsSince(s.started);
        if (s.output.find(text) != std::string::npos) t.text = MsSince(s.started);
    }
    return t;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// A folder with a configuration file; the ANSI screen file's line is left empty when
// it is the field to type in.
fs::path Folder(const std::string& name, bool emptyAnsiFile = false) {
    const fs::path folder = Scratch / name;
    fs::create_directories(folder);
    WriteWholeFile(folder / "kelva.cfg",
                   CrLfLines({"R", emptyAnsiFile ? "" : "news.ans", "news.asc", "Sysop", "Board",
                              "", "", "", "", ""}));
    return folder;
}

void StartUpRows() {
    const fs::path folder = Folder("start");
    WriteWholeFile(folder / "Kelva.txt", CrLfLines({"14", "22.12.2026", "15", "One page of news"}));
    std::vector<double> generator;
    std::vector<double> setupFirst;
    std::vector<double> setupScreen;
    for (int run = 0; run < StartRuns; ++run) {
        Session g = Start((BinDir / "kelvarine").string(), folder);
        generator.push_back(TimeStart(g, "Ready !!").first);
        Finish(g, false);
        Session s = Start((BinDir / "kelvarineconfig").string(), folder);
        const StartTimes t = TimeStart(s, "Program Information");
        setupFirst.push_back(t.first);
        setupScreen.push_back(t.text);
        Drain(s, 50);
        Finish(s, true);
    }
    const auto times = [](const std::vector<double>& v) {
        return Format("%.1f ms (median of %d, range %.1f-%.1f)", Median(v), StartRuns,
                      *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    Row("generator start-up to its first output", times(generator), "under 50 ms");
    Row("setup program start-up to its first output", times(setupFirst), "under 50 ms");
    Row("  to the whole main screen", times(setupScreen), "");
}

// Line n (1-based) of a file of CR LF lines.
std::string LineOf(const fs::path& file, int n) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (int i = 0; i < n && std::getline(in, line); ++i) {
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Opens System Setup and moves to the Ansi File field (41 columns).
void OpenAnsiFileField(Session& s) {
    Send(s, KeyRight);
    Send(s, KeyEnter);
    WaitFor(s, "Ansi File", 0, 5000);
    Send(s, KeyEnter);
    Drain(s, 200);
}

void TerminalBytesRows() {
    const fs::path folder = Folder("bytes", true);
    Session s = Start((BinDir / "kelvarineconfig").string(), folder);
    WaitFor(s, "Program Information", 0, 5000);
    Drain(s, 200);
    OpenAnsiFileField(s);
    std::size_t total = 0;
    std::size_t most = 0;
    std::string typed;
    for (int i = 0; i < TypedCharacters; ++i) {
        typed += static_cast<char>('a' + i % 26);
        Send(s, typed.substr(i));
        const std::size_t bytes = Drain(s, 40);
        total += bytes;
        most = std::max(most, bytes);
    }
    // Enter keeps the field's text (Esc would drop it); Esc then saves.
    Send(s, KeyEnter);
    Drain(s, 100);
    Send(s, KeyEsc);
    Drain(s, 200);
    // Only a count of characters that reached the field tells anything.
    const bool stored = LineOf(folder / "kelva.cfg", 2) == typed;
    Row("setup: bytes to the terminal per typed character",
        stored ? Format("%.1f bytes (worst %zu, %d typed)",
                        static_cast<double>(total) / TypedCharacters, most, TypedCharacters)
               : std::string("not measured: the typing did not reach the field"),
        "under 64 bytes");

    Send(s, KeyRight);
    Send(s, KeyEnter);
    const std::size_t from = s.output.size();
    WaitFor(s, "Question", from, 5000);
    Drain(s, 200);
    Send(s, "1");
    Drain(s, 100);
    Send(s, KeyEnter);
    const std::size_t opening = Drain(s, 200);
    Send(s, KeyEsc);
    const std::size_t closing = Drain(s, 300);
    Row("setup: opening the news editor (page 1)", Format("%zu bytes", opening), "");
    Row("setup: closing the news editor (save, screen back)", Format("%zu bytes", closing), "");
    Finish(s, true);
}

// Nanoseconds the process has run on a CPU (the first field of its schedstat).
double CpuNs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    stat >> ns;
    return ns;
}

// Times the process went to sleep or was put off a CPU: each is one wake-up after.
long ContextSwitches(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long total = 0;
    while (std::getline(status, line))
        if (line.find("ctxt_switches:") != std::string::npos)
            total += std::stol(line.substr(line.find(':') + 1));
    return total;
}

// A waiting setup program, and its counters when the span began.
struct IdleSpan {
    std::string where;
    Session* session;
    long switches = 0;
    double cpuNs = 0;
    std::size_t outputBefore = 0;
};

// Wake-ups and CPU of every waiting program over the same IdleSeconds, no key coming:
// the waits side by side, so that the span costs the bench one minute, not three.
void IdleRows(std::vector<IdleSpan> spans) {
    for (IdleSpan& span : spans) {
        Drain(*span.session, 300);
        span.switches = ContextSwitches(span.session->pid);
        span.cpuNs = CpuNs(span.session->pid);
        span.outputBefore = span.session->output.size();
    }
    const Clock::time_point start = Clock::now();
    while (MsSince(start) < IdleSeconds * 1000.0)
        for (IdleSpan& span : spans)
            ReadSome(*span.session, 50);
    const double seconds = MsSince(start) / 1000;
    for (const IdleSpan& span : spans) {
        const pid_t pid = span.session->pid;
        Row("setup: wake-ups per second idling " + span.where,
            Format("%.2f", static_cast<double>(ContextSwitches(pid) - span.switches) / seconds) +
                Format(" (over %.0f s)", seconds),
            "under 0.1 (asleep until a key)");
        Row("setup: CPU idling " + span.where,
            Format("%.3f %%", (CpuNs(pid) - span.cpuNs) / 1e9 / seconds * 100) +
                Format(", %zu bytes out", span.session->output.size() - span.outputBefore),
            "under 2 % of a core");
    }
}

void IdleRows() {
    const fs::path folder = Folder("idle");
    Session menu = Start((BinDir / "kelvarineconfig").string(), folder);
    WaitFor(menu, "Program Information", 0, 5000);
    Session about = Start((BinDir / "kelvarineconfig").string(), folder);
    WaitFor(about, "Program Information", 0, 5000);
    Drain(about, 200);
    Send(about, KeyEnter);
    WaitFor(about, "betas", 0, 5000);
    Session field = Start((BinDir / "kelvarineconfig").string(), folder);
    WaitFor(field, "Program Information", 0, 5000);
    Drain(field, 200);
    OpenAnsiFileField(field);
    IdleRows({{"in the menu", &menu},
              {"in the Program Information window", &about},
              {"in a field, before the idle clock", &field}});
    Finish(menu, true);
    Send(about, KeyEnter);
    Drain(about, 200);
    Finish(about, true);
    Send(field, KeyEsc);
    Drain(field, 200);
    Finish(field, true);
}

double PeakMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return -1;
}

void SaveMemoryRows() {
    const fs::path folder = Folder("memory");
    {
        std::ofstream news(folder / "Kelva.txt", std::ios::binary);
        for (int i = 0; i < BigNewsLines; ++i)
            news << "Line " << i << " of a long news file, carried along by every save\r\n";
    }
    const std::uintmax_t bigSize = fs::file_size(folder / "Kelva.txt");
    Session s = Start((BinDir / "kelvarineconfig").string(), folder);
    WaitFor(s, "Program Information", 0, 5000);
    Drain(s, 200);
    const double before = PeakMiB(s.pid);
    Send(s, KeyRight);
    Send(s, KeyRight);
    Send(s, KeyEnter);
    WaitFor(s, "Question", 0, 5000);
    Send(s, "1");
    Send(s, KeyEnter);
    WaitFor(s, "News Message Editor", 0, 5000);
    Drain(s, 200);
    const Clock::time_point save = Clock::now();
    Send(s, KeyEsc);
    // The main screen comes back once the file is written.
    Drain(s, 1000);
    const double saveMs = MsSince(save) - 1000;
    // The saved file is the old one grown to whole pages: 41,667 pages.
    const bool saved = fs::file_size(folder / "Kelva.txt") > bigSize;
    Row("setup: peak memory saving page 1 of 1,000,000 lines",
        saved ? Format("%.1f MiB (save and redraw %.0f ms)", PeakMiB(s.pid), saveMs)
              : std::string("not measured: the file was not saved"),
        "under 8 MiB");
    Row("  (its peak before the save)", Format("%.1f MiB", before), "");
    Finish(s, true);
}

} // namespace

int main() {
    const kelva::testing::ScratchFolder scratch("kelva_programs");
    Scratch = scratch.Path();
    BinDir = fs::read_symlink("/proc/self/exe").parent_path();
    StartUpRows();
    TerminalBytesRows();
    IdleRows();
    SaveMemoryRows();
    return 0;
}
