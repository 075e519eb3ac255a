// The callers' ANSI interpreter on arbitrary bytes: it always comes to an end, the cursor
// stays on the screen, nothing is written outside the grid, and bytes fed in pieces give
// the screen they give in one piece.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "viewer/ansi_screen.h"

namespace {

using kelva::AnsiFeedResult;
using kelva::AnsiScreen;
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

// Feeds every byte. The screen kept from before a clear changes only at a clear, so a
// write past the grid into it shows; the heap's guard zones catch the rest.
void Feed(AnsiScreen& screen, std::string_view bytes) {
    auto kept = std::make_unique<std::uint8_t[]>(kelva::ScreenBytes);
    while (!bytes.empty()) {
        std::memcpy(kept.get(), screen.beforeClear, kelva::ScreenBytes);
        const AnsiFeedResult fed = FeedAnsi(screen, bytes);
        Require(fed.used > 0 && fed.used <= bytes.size(), "each feed takes bytes it was given");
        Require((fed.used == bytes.size()) || fed.stop != BoardStop::None,
                "a feed stops early only at a stop of the board");
        if (fed.stop != BoardStop::Cleared) {
            Require(std::memcmp(kept.get(), screen.beforeClear, kelva::ScreenBytes) == 0,
                    "nothing is written outside the grid");
        }
        RequireCursorOnTheScreen(screen);
        bytes.remove_prefix(fed.used);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::size_t pieceSize = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    auto whole = std::make_unique<AnsiScreen>();
    auto pieces = std::make_unique<AnsiScreen>();
    kelva::ResetAnsiScreen(*whole);
    kelva::ResetAnsiScreen(*pieces);
    Feed(*whole, bytes);
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
        Feed(*pieces, std::string_view(bytes).substr(at, pieceSize));

    Require(std::memcmp(whole->cells, pieces->cells, kelva::ScreenBytes) == 0,
            "bytes in pieces draw the screen they draw in one piece");
    Require(whole->column == pieces->column && whole->row == pieces->row,
            "bytes in pieces leave the cursor where one piece leaves it");
    return 0;
}
