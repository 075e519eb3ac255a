// The boards a screen file can be written for. The screens carry four board events: no
// More prompt at the start of a page, clear, wait for Return, and one second's wait. A
// profile says how each is spelled for one family of boards; everything else in the
// screens is the same for every board. The generator writes the events through the
// profile and the viewer reads them back through the same table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelva {

enum class Board : std::uint8_t { Ra, Synchronet, Mystic, PcBoard, Wwiv, Ansi };

// The board's own colour codes that a sysop may type into a page, as the viewer reads them.
enum class BoardColorCodes : std::uint8_t {
    None,  // the board passes text on untouched
    CtrlA, // Ctrl-A then a letter or digit (K R G Y B M C W H I N, 0-7)
    Pipe,  // "|" then two digits, 00-15 foreground and 16-23 background
    AtX,   // "@X" then two hex digits, background then foreground
};

struct BoardProfile {
    Board board;
    std::string_view name; // as --board takes it
    // Once at the very start of each screen file, before the first page: for a code that
    // flips a state instead of setting it, which written on every page would turn the
    // board's More prompt back on for every second page.
    std::string_view fileStart;
    std::string_view pageStart;  // at the start of each page: no More prompt
    std::string_view clear;      // clear the screen
    std::string_view waitReturn; // wait for a key, with no prompt of the board's own
    std::string_view second;     // wait one second
    // The screens clear with five bytes 12 in a row after the last prompt of a page; a
    // board that keeps them gets five, every other board gets its clear once.
    bool fiveClears;
    // The board stops showing a file at byte 26, so a SAUCE record after it stays hidden.
    bool hidesSauce;
    BoardColorCodes colorCodes;
};

inline constexpr std::array<BoardProfile, 6> BoardProfiles = {{
    // The DOS boards the screen format was made for: the events are single bytes.
    {Board::Ra, "ra", "", "\x05", "\x0c", "\x01", "\x17", true, false, BoardColorCodes::None},
    // Ctrl-A L clears; @POFF@ flips the pause-off state, so it goes once per file;
    // @GETKEY@ waits without the prompt Ctrl-A P would show; Ctrl-A ; waits half a second.
    {Board::Synchronet, "synchronet", "@POFF@", "", "\x01L", "@GETKEY@", "\x01;\x01;", false, true,
     BoardColorCodes::CtrlA},
    // |PO sets pause off; |PN waits with no prompt (|PA would show one); |DE is half a second.
    {Board::Mystic, "mystic", "", "|PO", "|CL", "|PN", "|DE|DE", false, true,
     BoardColorCodes::Pipe},
    // @POFF@ sets pause off; the family has no silent wait, and @WAIT@ is its wait for
    // Enter (@PAUSE@ goes on by itself after ten seconds); @DELAY:nn@ counts tenths.
    {Board::PcBoard, "pcboard", "", "@POFF@", "@CLS@", "@WAIT@", "@DELAY:10@", false, false,
     BoardColorCodes::AtX},
    // The pipe expressions: pause set off, the clear code, its pause (it has no silent
    // one), and a sleep counted in milliseconds.
    {Board::Wwiv, "wwiv", "", "|{set pause=off}", "|[J", "|{pausescr}", "|{sleep 1000}", false,
     false, BoardColorCodes::Pipe},
    // Boards and terminals that pass a file on untouched: only the clear has a form.
    {Board::Ansi, "ansi", "", "", "\x1b[2J\x1b[H", "", "", false, true, BoardColorCodes::None},
}};

// What the viewer does at a code of a board.
enum class BoardCodeAction : std::uint8_t { Nothing, Clear, WaitReturn, Wait };

// A code that a board acts on besides the spellings of the events above: the waits the
// one-second event is made of, and the board's other waits.
struct BoardCode {
    std::string_view code; // empty: unused
    BoardCodeAction action;
    int milliseconds; // the wait's length
};

// A wait with its length in it: the prefix, a decimal number up to `largest`, the suffix.
struct BoardNumberedWait {
    std::string_view prefix; // empty: unused
    std::string_view suffix;
    int unitMilliseconds;
    unsigned largest;
};

// What the viewer reads of a board besides the events and its colour codes, from the
// board's own sources: a Ctrl-A letter is matched without regard to case there.
struct BoardReading {
    Board board;
    std::array<BoardCode, 3> waits;
    BoardNumberedWait numberedWait;
};

inline constexpr std::array<BoardReading, 6> BoardReadings = {{
    {Board::Ra, {}, {}},
    // Ctrl-A , ; . wait a tenth, half a second, two seconds; @DELAY:nn@ counts tenths.
    {Board::Synchronet,
     {{{"\x01,", BoardCodeAction::Wait, 100},
       {"\x01;", BoardCodeAction::Wait, 500},
       {"\x01.", BoardCodeAction::Wait, 2000}}},
     {"@DELAY:", "@", 100, 255}},
    // |DE waits half a second.
    {Board::Mystic, {{{"|DE", BoardCodeAction::Wait, 500}}}, {}},
    // @DELAY:nn@ counts tenths of a second, up to 255.
    {Board::PcBoard, {}, {"@DELAY:", "@", 100, 255}},
    // |{sleep N} counts milliseconds.
    {Board::Wwiv, {}, {"|{sleep ", "}", 1, 60000}},
    {Board::Ansi, {}, {}},
}};

// The reading of a profile's board.
const BoardReading& ReadingOf(const BoardProfile& profile);

// The profile every program uses unless told otherwise.
inline constexpr const BoardProfile& DefaultBoard = BoardProfiles[0];

// The profile of that name, or none.
const BoardProfile* FindBoard(std::string_view name);
// "ra, synchronet, mystic, pcboard, wwiv or ansi", for the refusal of an unknown name.
std::string BoardNameList();

} // namespace kelva
