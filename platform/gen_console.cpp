#include "platform/gen_console.h"

#include "platform/cp437.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace kelva {

namespace {

struct GenConsoleState {
    int fd = STDERR_FILENO;
    bool ansi = false;
    bool lineBegun = false; // plain: text stands on the current line
    bool colored = false;   // ANSI: a colour was set that the finish must undo
};

GenConsoleState Console;

// Console output is not a file operation: a closed or full standard error must not end
// the run, so what cannot be written is dropped.
void Emit(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(Console.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// ANSI numbers the eight base colours in another order than the PC does.
constexpr int AnsiColorOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

} // namespace

void GenConsoleInitOn(int fd, bool ansi) {
    Console = GenConsoleState{};
    Console.fd = fd;
    Console.ansi = ansi;
}

void GenConsoleInit() {
    GenConsoleInitOn(STDERR_FILENO, ::isatty(STDERR_FILENO) == 1);
}

void GenClearScreen() {
    if (Console.ansi) Emit("\x1b[2J\x1b[H");
}

void GenGotoXY(int column, int row) {
    if (Console.ansi) {
        Emit("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
    } else if (Console.lineBegun) {
        Emit("\n");
        Console.lineBegun = false;
    }
}

void GenSetColor(int color) {
    if (!Console.ansi) return;
    color &= 15;
    const int base = AnsiColorOfPc[color & 7];
    Emit(color >= 8 ? "\x1b[" + std::to_string(90 + base) + "m"
                    : "\x1b[" + std::to_string(30 + base) + "m");
    Console.colored = true;
}

void GenWrite(std::string_view text) {
    if (text.empty()) return;
    Emit(Cp437ToUtf8(text));
    Console.lineBegun = true;
}

void GenWriteLine(std::string_view text) {
    GenWrite(text);
    Emit(Console.ansi ? "\r\n" : "\n");
    Console.lineBegun = false;
}

void GenDelayMs(unsigned ms) {
    timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

void GenConsoleFinish() {
    if (Console.ansi && Console.colored) Emit("\x1b[0m");
    Console.colored = false;
    if (!Console.ansi && Console.lineBegun) Emit("\n");
    Console.lineBegun = false;
}

} // namespace kelva
