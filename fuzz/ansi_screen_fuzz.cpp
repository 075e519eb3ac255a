// The callers' ANSI interpreter, behind the reader of each board's codes, on arbitrary
// bytes: it always comes to an end, the cursor stays on the screen, nothing is written
// outside the grid, and bytes fed in pieces give the screen and the stops they give in
// one piece. The first byte chooses the board.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "screens/board_profile.h"
#include "viewer/ansi_screen.h"
#include "viewer/board_codes.h"

namespace {

using kelva::AnsiScreen;
using kelva::BoardFeedResult;
using kelva::BoardReader;
using kelva::BoardStop;
using kelva::fuzz::Require;

void RequireCursorOnTheScreen(const AnsiScreen& screen) {
    Require(screen.column >= 1 && screen.column <= kelva::ScreenColumns,
            "the cursor's column is on the screen");
    Require(screen.row >= 1 && screen.row <= kelva::ScreenRows,
            "the cursor's row is on the screen");
    Require(screen.savedColumn >= 1 && screen.savedColumn <= kelva::ScreenColumns &&
                screen.savedRow >= 1 && screen.savedRow <= kelva::ScreenRows,
            "the saved cursor is on the screen");
}

struct Run {
    std::unique_ptr<AnsiScreen> screen = std::make_unique<AnsiScreen>();
    BoardReader reader;
    std::vector<int> stops; // the stop and its wait, one after the other
};

// Feeds every byte. The screen kept from before a clear changes only at a clear, so a
// write past the grid into it shows; the heap's guard zones catch the rest.
void Feed(Run& run, std::string_view bytes) {
    auto kept = std::make_unique<std::uint8_t[]>(kelva::ScreenBytes);
    while (!bytes.empty()) {
        std::memcpy(kept.get(), run.screen->beforeClear, kelva::ScreenBytes);
        const BoardFeedResult fed = FeedBoard(run.reader, *run.screen, bytes);
        Require(fed.used <= bytes.size(), "each feed takes only bytes it was given");
        Require(fed.used > 0 || fed.stop != BoardStop::None, "a feed that takes nothing stops");
        Require((fed.used == bytes.size()) || fed.stop != BoardStop::None,
                "a feed stops early only at a stop of the board");
        Require(fed.milliseconds >= 0 && fed.milliseconds <= 60000, "a wait is a sane time");
        if (fed.stop != BoardStop::Cleared) {
            Require(std::memcmp(kept.get(), run.screen->beforeClear, kelva::ScreenBytes) == 0,
                    "nothing is written outside the grid");
        }
        if (fed.stop != BoardStop::None) {
            run.stops.push_back(static_cast<int>(fed.stop));
            run.stops.push_back(fed.milliseconds);
        }
        RequireCursorOnTheScreen(*run.screen);
        bytes.remove_prefix(fed.used);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const kelva::BoardProfile& profile =
        kelva::BoardProfiles[data[0] % kelva::BoardProfiles.size()];
    FuzzedDataProvider input(data + 1, size - 1);
    const std::size_t pieceSize = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    Run whole;
    Run pieces;
    for (Run* run : {&whole, &pieces}) {
        kelva::ResetAnsiScreen(*run->screen);
        run->reader = kelva::StartBoardReader(profile);
    }
    Feed(whole, bytes);
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
        Feed(pieces, std::string_view(bytes).substr(at, pieceSize));
    FinishBoard(whole.reader, *whole.screen);
    FinishBoard(pieces.reader, *pieces.screen);

    Require(std::memcmp(whole.screen->cells, pieces.screen->cells, kelva::ScreenBytes) == 0,
            "bytes in pieces draw the screen they draw in one piece");
    Require(whole.screen->column == pieces.screen->column &&
                whole.screen->row == pieces.screen->row,
            "bytes in pieces leave the cursor where one piece leaves it");
    Require(whole.stops == pieces.stops, "bytes in pieces stop where one piece stops");
    return 0;
}
