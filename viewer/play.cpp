#include "viewer/play.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string_view>

#include "platform/pc/keys.h"
#include "platform/pc/pc.h"
#include "platform/pc/text_console.h"
#include "platform/pc/video_grid.h"
#include "platform/terminal/session.h"
#include "viewer/ansi_screen.h"
#include "viewer/board_codes.h"

namespace kelva {

namespace {

using Clock = std::chrono::steady_clock;

// Ctrl+C arrives as a key (break checking is off in the terminal session).
constexpr std::uint8_t CtrlCKey = 3;
constexpr std::size_t ChunkSize = 64 * 1024;
// Without a line speed the bytes go as fast as the screen takes them; the keys are
// looked at this often.
constexpr auto KeyLookInterval = std::chrono::milliseconds(50);
// While the input has nothing to read, it is looked at again this often (milliseconds);
// a key ends the wait at once.
constexpr unsigned QuietInputLook = 20;

enum class Key { Enter, End, Other };

void Show(const AnsiScreen& screen) {
    std::memcpy(VideoGrid, screen.cells, ScreenBytes);
    ConsoleGotoXY(screen.column, screen.row);
}

// One key, an extended key taken whole.
Key TakeKey() {
    const std::uint8_t code = ReadKey();
    if (code == key::ExtendedPrefix) {
        ReadKey();
        return Key::Other;
    }
    if (code == key::Enter) return Key::Enter;
    if (code == key::Esc || code == 'q' || code == 'Q' || code == CtrlCKey) return Key::End;
    return Key::Other;
}

[[noreturn]] void Finish() {
    EndProgram(0);
}

// What a wait asks for, under the screen where the terminal has room.
constexpr const char* EnterHint = "Return: next page";
constexpr const char* EndHint = "end of file: any key closes";

void WaitForEnter(const AnsiScreen& screen) {
    SetTerminalHint(EnterHint);
    Show(screen);
    for (;;) {
        switch (TakeKey()) {
        case Key::Enter:
            SetTerminalHint("");
            return;
        case Key::End:
            Finish();
        case Key::Other:
            break;
        }
    }
}

void WaitAWhile(const AnsiScreen& screen, int milliseconds) {
    Show(screen);
    // Asleep until a key or the time is over.
    if (KeyPressedWithin(milliseconds) && TakeKey() == Key::End) Finish();
}

// A key while the bytes stream: Esc or q ends, anything else is let go.
void LookAtKeys(const AnsiScreen& screen) {
    Show(screen);
    while (KeyPressed())
        if (TakeKey() == Key::End) Finish();
}

// Waits until the file has bytes to read (or its end, or a fault, which the read then
// tells), showing what came so far and looking at the keys meanwhile: a FIFO or pipe
// whose writer has gone quiet must not keep Esc, q or Ctrl+C from ending. A regular file
// is always ready. True when it had to wait.
bool WaitForBytes(const DosFile& in, const AnsiScreen& screen) {
    if (in.pos < in.end || in.physicalEnd) return false;
    bool waited = false;
    for (;;) {
        pollfd ready{in.fd, POLLIN, 0};
        const int n = ::poll(&ready, 1, 0);
        if (n != 0 && !(n < 0 && errno == EINTR)) return waited;
        waited = true;
        Show(screen);
        if (KeyPressedWithin(QuietInputLook) && TakeKey() == Key::End) Finish();
    }
}

// The bytes go at the line speed: ten bits a byte, counted from the last wait on.
struct Pace {
    long bytesPerSecond = 0; // 0: no pace
    Clock::time_point since;
    long long sent = 0;

    void Restart() {
        since = Clock::now();
        sent = 0;
    }
    // How many bytes may go now.
    long long Due() const {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - since);
        return elapsed.count() * bytesPerSecond / 1'000'000 - sent;
    }
};

} // namespace

void PlayOnTerminal(DosFile& in, const ViewOptions& options) {
    // A viewer leaves the shell's screen as it found it.
    SetScreenAtEnd(ScreenAtEnd::ShellScreen);
    StartSession();
    BiosSetCursorShape(6, 7);

    auto screen = std::make_unique<AnsiScreen>();
    ResetAnsiScreen(*screen);
    Show(*screen);
    auto chunk = std::make_unique<char[]>(ChunkSize);

    Pace pace;
    pace.bytesPerSecond = options.bitsPerSecond / 10;
    if (options.bitsPerSecond > 0 && pace.bytesPerSecond == 0) pace.bytesPerSecond = 1;
    pace.Restart();
    Clock::time_point lastLook = Clock::now();

    BoardReader reader = StartBoardReader(*options.board);
    while (!reader.ended) {
        // Bytes that come late are paced from when they come.
        if (WaitForBytes(in, *screen)) pace.Restart();
        const std::size_t got = ReadBytes(in, chunk.get(), ChunkSize);
        if (got == 0) break;
        std::string_view bytes(chunk.get(), got);
        while (!bytes.empty()) {
            std::string_view part = bytes;
            if (pace.bytesPerSecond > 0) {
                const long long due = pace.Due();
                if (due <= 0) {
                    LookAtKeys(*screen); // waits a few milliseconds
                    continue;
                }
                if (static_cast<long long>(part.size()) > due) {
                    part = part.substr(0, static_cast<std::size_t>(due));
                }
            }
            const BoardFeedResult fed = FeedBoard(reader, *screen, part);
            bytes.remove_prefix(fed.used);
            pace.sent += static_cast<long long>(fed.used);
            if (fed.stop == BoardStop::WaitEnter) {
                WaitForEnter(*screen);
                pace.Restart();
            } else if (fed.stop == BoardStop::WaitSecond && !options.fast) {
                WaitAWhile(*screen, fed.milliseconds);
                pace.Restart();
            } else if (Clock::now() - lastLook >= KeyLookInterval) {
                LookAtKeys(*screen);
                lastLook = Clock::now();
            }
        }
    }
    CloseFile(in);
    FinishBoard(reader, *screen);

    // The end of the file: the last screen stays until a key.
    SetTerminalHint(EndHint);
    Show(*screen);
    TakeKey();
    Finish();
}

} // namespace kelva
