#include "generator/gen_console.h"

#include "platform/base/colors.h"
#include "platform/base/cp437.h"
#include "platform/base/posix_calls.h"
#include "platform/terminfo/terminfo.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <unistd.h>

namespace kelva {

namespace {

struct GenConsoleState {
    int fd = STDERR_FILENO;
    bool cursor = false;    // the terminal clears and places the cursor
    int colors = 0;         // colours the console uses: 0, 8 or 16
    bool bold = false;      // 8 colours: bold is on for a bright colour
    bool lineBegun = false; // plain: text stands on the current line
    bool colored = false;   // a colour was set that the finish must undo
    bool quiet = false;     // nothing is shown
    bool utf8 = true;       // the locale's characters are UTF-8
    // The terminal's strings, copied while its description is loaded.
    std::string clear, cup, setaf, sgr0, boldOn;
};

GenConsoleState Console;

// Console output is not a file operation: a closed or full standard error must not end
// the run, so what cannot be written is dropped.
void Emit(const std::string& bytes) {
    if (Console.quiet) return;
    (void)WriteAll(Console.fd, bytes.data(), bytes.size(), EndCheckRule::Never);
}

// What tputs gives for one string, sent as one write.
std::string Sent;
int Collect(int byte) {
    Sent += static_cast<char>(byte);
    return byte;
}

void EmitTerminfo(const std::string& value) {
    Sent.clear();
    SendTerminfo(value.c_str(), Collect);
    Emit(Sent);
}

std::string StringOf(const char* name) {
    const char* value = TerminfoString(name);
    return value != nullptr ? value : "";
}

// Reads what the terminal of `termType` can do. The description stays loaded until the
// finish, since tputs takes its padding rules from it.
void ReadAbilities(const char* termType, bool colorWanted) {
    if (LoadTerminfo(termType, Console.fd) != TerminfoLoad::Loaded) {
        return;
    }
    Console.clear = StringOf("clear");
    Console.cup = StringOf("cup");
    Console.cursor = !Console.clear.empty() && !Console.cup.empty();
    Console.setaf = StringOf("setaf");
    Console.sgr0 = StringOf("sgr0");
    Console.boldOn = StringOf("bold");
    const int colors = TerminfoNumber("colors");
    if (Console.cursor && colorWanted && !Console.setaf.empty() && !Console.sgr0.empty() &&
        colors >= 8) {
        Console.colors = colors >= 16 ? 16 : 8;
    }
}

} // namespace

void KeepConsoleFailuresHarmless() {
    IgnoreFileSizeSignal();
    std::signal(SIGPIPE, SIG_IGN);
}

void GenConsoleInitOn(int fd, const char* termType, bool colorWanted, bool utf8) {
    UnloadTerminfo();
    Console = GenConsoleState{};
    Console.fd = fd;
    Console.utf8 = utf8;
    if (termType != nullptr) {
        ReadAbilities(termType, colorWanted);
    }
}

void GenConsoleInit(ConsoleMode mode) {
    UnloadTerminfo();
    Console = GenConsoleState{};
    Console.quiet = mode == ConsoleMode::Quiet;
    // The two parts of the user's locale the generator shows anything in: the character
    // set of the console and the language of the system's failure reasons. Loading the
    // rest (numbers, dates, money, sorting) would cost a start-up for nothing.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    Console.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!Console.quiet && ::isatty(STDERR_FILENO) == 1) {
        ReadAbilities(nullptr, !NoColorWanted());
    }
}

void GenClearScreen() {
    if (Console.cursor) EmitTerminfo(Console.clear);
}

void GenGotoXY(int column, int row) {
    if (Console.cursor) {
        EmitTerminfo(TerminfoFormat(Console.cup.c_str(), row - 1, column - 1));
    } else if (Console.lineBegun) {
        Emit("\n");
        Console.lineBegun = false;
    }
}

void GenSetColor(int color) {
    if (Console.colors == 0) return;
    const int ansi = AnsiColorOfPc(color & 15);
    const int base = ansi & 7;
    const bool bright = ansi >= 8;
    if (Console.colors == 16) {
        EmitTerminfo(TerminfoFormat(Console.setaf.c_str(), ansi));
    } else {
        // Eight colours: a bright one is the base colour in bold, and only the normal
        // rendition takes bold away again.
        if (bright != Console.bold) {
            EmitTerminfo(bright ? Console.boldOn : Console.sgr0);
            Console.bold = bright && !Console.boldOn.empty();
        }
        EmitTerminfo(TerminfoFormat(Console.setaf.c_str(), base));
    }
    Console.colored = true;
}

void GenWrite(std::string_view text) {
    if (text.empty()) return;
    Emit(Console.utf8 ? Cp437ToUtf8(text) : Cp437ToAscii(text));
    Console.lineBegun = true;
}

void GenWriteLine(std::string_view text) {
    GenWrite(text);
    Emit(Console.cursor ? "\r\n" : "\n");
    Console.lineBegun = false;
}

void GenDelayMs(unsigned ms) {
    timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

void GenConsoleFinish() {
    if (Console.colored) EmitTerminfo(Console.sgr0);
    Console.colored = false;
    Console.bold = false;
    if (!Console.cursor && Console.lineBegun) Emit("\n");
    Console.lineBegun = false;
    UnloadTerminfo();
}

} // namespace kelva
