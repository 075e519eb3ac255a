// The PC of the setup program on a terminal: the BIOS answers of a colour VGA (or of a
// monochrome adapter on a terminal without colours), the keyboard, the clock, a random
// source, memory, the bell and the way out, with the terminal restored on every way out.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <unistd.h>

#include "platform/base/posix_calls.h"
#include "platform/base/run_error.h"
#include "platform/files/safe_replace.h"
#include "platform/pc/pc.h"
#include "platform/pc/text_console.h"
#include "platform/terminal/session.h"
#include "platform/terminal/terminal_screen.h"

namespace kelva {

namespace {

// Key bytes read from the terminal and not yet handed on.
struct KeyQueue {
    std::uint8_t bytes[64] = {};
    int first = 0;
    int count = 0;
};

struct SessionState {
    bool started = false;
    bool breakCheck = false; // the terminal starts raw: Ctrl+C is a key
    ScreenAtEnd atEnd = ScreenAtEnd::LastFrame;
    KeyQueue keys;
};
SessionState Session;

volatile std::sig_atomic_t PendingSignal = 0;

constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void OnEndSignal(int signal) {
    PendingSignal = signal;
}

// Signals are taken where the program waits, so the terminal is never restored in the
// middle of ncurses' own output.
void InstallSignalHandlers() {
    for (const int signal : EndSignals) {
        struct sigaction old {};
        sigaction(signal, nullptr, &old);
        if (old.sa_handler == SIG_IGN) {
            continue; // as under nohup: stays ignored
        }
        struct sigaction action {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: the signal cuts the key wait short.
        sigaction(signal, &action, nullptr);
    }
}

// Also called by the file layer between reads and writes, so that a signal ends the
// program in the middle of a long read as promptly as in a key wait.
void TakeEndSignal() {
    const int signal = PendingSignal;
    if (signal != 0) {
        AbandonReplacements();
        CloseTerminal();
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        std::_Exit(128 + signal);
    }
}

void TakePendingSignal() {
    TakeEndSignal();
    if (TerminalGone()) {
        CloseTerminal();
        std::exit(1);
    }
}

// The last frame stays on the terminal as the PC leaves its screen behind, unless the
// session gives the shell's screen back.
void LeaveTerminal() {
    if (!TerminalOpen()) {
        return;
    }
    const bool leaveScreen = Session.atEnd == ScreenAtEnd::LastFrame;
    if (leaveScreen) {
        PresentFrame();
    }
    CloseTerminal(leaveScreen);
}

void RestoreAtExit() {
    CloseTerminal();
}

void EnsureSession() {
    if (!Session.started) {
        StartSession();
    }
}

void QueueKeyBytes(const std::string& bytes) {
    KeyQueue& queue = Session.keys;
    for (const char byte : bytes) {
        if (queue.count == static_cast<int>(sizeof queue.bytes)) {
            return; // typed far ahead: the rest is lost, as from a full keyboard buffer
        }
        queue.bytes[(queue.first + queue.count) % sizeof queue.bytes] =
            static_cast<std::uint8_t>(byte);
        ++queue.count;
    }
}

std::uint8_t TakeKeyByte() {
    KeyQueue& queue = Session.keys;
    const std::uint8_t byte = queue.bytes[queue.first];
    queue.first = (queue.first + 1) % static_cast<int>(sizeof queue.bytes);
    --queue.count;
    return byte;
}

// Where a program's standard input and output are not the terminal, /dev/tty is.
TerminalFault StartOnOwnTerminal() {
    TerminalFault fault = TerminalFault::NoTerminal;
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        StartSessionOn(stdin, stdout, &fault);
        return fault;
    }
    std::FILE* tty = std::fopen("/dev/tty", "r+");
    if (tty == nullptr) {
        return TerminalFault::NoTerminal;
    }
    if (!StartSessionOn(tty, tty, &fault)) {
        std::fclose(tty);
    }
    return fault;
}

} // namespace

bool StartSessionOn(std::FILE* in, std::FILE* out, TerminalFault* fault) {
    // Before ncurses starts, so that it leaves these signals to us.
    InstallSignalHandlers();
    const TerminalFault opened = OpenTerminal(in, out, nullptr);
    if (fault != nullptr) {
        *fault = opened;
    }
    if (opened != TerminalFault::None) {
        return false;
    }
    Session.keys = KeyQueue{};
    Session.started = true;
    SetTerminalBreak(Session.breakCheck);
    static const bool registered = std::atexit(RestoreAtExit) == 0;
    (void)registered;
    SetRunErrorHook(LeaveTerminal);
    SetEndCheck(TakeEndSignal);
    ConsoleInit();
    return true;
}

void SetScreenAtEnd(ScreenAtEnd atEnd) {
    Session.atEnd = atEnd;
}

void StartSession() {
    if (Session.started) {
        return;
    }
    const TerminalFault fault = StartOnOwnTerminal();
    if (fault != TerminalFault::None) {
        std::fprintf(stderr, "%s\n",
                     TerminalFaultMessage(program_invocation_short_name, fault, std::getenv("TERM"))
                         .c_str());
        std::exit(1);
    }
}

void EndProgram(int code) {
    LeaveTerminal();
    std::exit(code);
}

std::uint8_t BiosVideoMode() {
    return TerminalOpen() && TerminalColors() == ColorScheme::None ? 7 : 3;
}

// A VGA in its 25-row text mode answers rows - 1.
std::uint8_t BiosFontInfoRows() {
    return 24;
}

void BiosSetCursorShape(std::uint8_t start, std::uint8_t end) {
    SetTerminalCursorShape(start, end);
}

// No CGA here: its status register reads as always in a retrace, so a retrace wait
// would end at once. Other ports float high.
std::uint8_t ReadPort(std::uint16_t port) {
    return port == 0x3DA ? 0x09 : 0xFF;
}

// Single-threaded and without interrupt handlers: nothing to mask.
void DisableInterrupts() {}
void EnableInterrupts() {}

bool KeyPressed() {
    EnsureSession();
    TakePendingSignal();
    if (Session.keys.count > 0) {
        return true;
    }
    PresentFrame();
    QueueKeyBytes(ReadTerminalKey(static_cast<int>(KeyPollWait.count())));
    TakePendingSignal();
    return Session.keys.count > 0;
}

bool KeyPressedWithin(unsigned ms) {
    EnsureSession();
    TakePendingSignal();
    if (Session.keys.count > 0) {
        return true;
    }
    PresentFrame();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // A sequence read and dropped, or a resize, ends a read early: wait on.
        QueueKeyBytes(ReadTerminalKey(static_cast<int>(left.count())));
        TakePendingSignal();
        if (Session.keys.count > 0) {
            return true;
        }
    }
}

std::uint8_t ReadKey() {
    EnsureSession();
    for (;;) {
        TakePendingSignal();
        if (Session.keys.count > 0) {
            return TakeKeyByte();
        }
        PresentFrame();
        // Asleep until input; a signal or a resize ends the read early.
        QueueKeyBytes(ReadTerminalKey(-1));
    }
}

// Break checking on: Ctrl+C is the terminal's interrupt and ends the program (with the
// terminal restored); off: it arrives as key 3.
void SetBreakCheck(bool on) {
    Session.breakCheck = on;
    SetTerminalBreak(on);
}

TimeOfDay GetTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    TimeOfDay time;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    time.hundredth = static_cast<int>(now.tv_nsec / 10'000'000);
    return time;
}

int RandomBelow(int n) {
    static std::mt19937 generator(0x4B656C76u);
    if (n <= 1) {
        return 0;
    }
    return std::uniform_int_distribution<int>(0, n - 1)(generator);
}

void DelayMs(unsigned ms) {
    // The screen is current while the program waits.
    PresentFrame();
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        TakePendingSignal();
    }
}

void* AllocateBlock(std::size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

void ReleaseBlock(void* block, std::size_t /*size*/) {
    std::free(block);
}

void SoundBell() {
    RingTerminalBell();
}

} // namespace kelva
