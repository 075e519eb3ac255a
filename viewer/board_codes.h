// The board's own codes in a screen file, read in front of the ANSI interpreter: for the
// chosen profile the event codes become the stops the viewer handles, the board's colour
// codes set the colours as that board does, and any other code of the board shows as its
// text. Plain runs go on to FeedAnsi whole. Codes are read only between sequences, as a
// code inside an ESC sequence is no code. The first byte 26 ends the file for every
// profile: what comes after it (a SAUCE record) is neither drawn nor waited on.
//
// Bytes go in by the chunk: a code split between two chunks reads as one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "screens/board_profile.h"
#include "viewer/ansi_screen.h"

namespace kelva {

// The longest code a board spells, with room to spare; longer is no code.
constexpr std::size_t MaxBoardCodeLength = 24;

struct BoardReader {
    const BoardProfile* profile = &DefaultBoard;
    // The start of what may be a code, or the bytes still to be read after one that was
    // not: they come before the next bytes given.
    char pending[MaxBoardCodeLength];
    std::size_t pendingSize = 0;
    bool ended = false; // byte 26 was read: the rest of the file is not shown
    // How far the last search for byte 26 went (to the byte itself when `endFound`), and
    // where the bytes given next start if they are the rest of the same chunk.
    const char* searchedTo = nullptr;
    bool endFound = false;
    const char* nextStart = nullptr;
    // PCBoard's @X00 keeps the colours for @XFF: foreground, background, bright, blink.
    std::tuple<std::uint8_t, std::uint8_t, bool, bool> keptColors{LightGray, Black, false, false};
};

// A reader of the profile's codes, at the start of a file.
BoardReader StartBoardReader(const BoardProfile& profile);

struct BoardFeedResult {
    std::size_t used = 0; // bytes taken, the stopping code included
    BoardStop stop = BoardStop::None;
    int milliseconds = 0; // for WaitSecond: how long the board waits
};

// Takes bytes until they run out or a code or byte makes the board stop; feed the rest
// again to go on. After byte 26 every byte is taken and none is shown.
BoardFeedResult FeedBoard(BoardReader& reader, AnsiScreen& screen, std::string_view bytes);

// At the end of the file: the start of a code that never came whole is shown as text.
void FinishBoard(BoardReader& reader, AnsiScreen& screen);

} // namespace kelva
