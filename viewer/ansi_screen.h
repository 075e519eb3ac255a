// The callers' ANSI terminal: bytes of a screen file in, the 80 x 25 PC cell grid and a
// cursor out. It speaks the board's dialect, which differs from a VT100's: a character
// written in column 80 moves the cursor on at once (as a DOS console does), ESC[2J also
// homes the cursor, reverse swaps the colours as on a PC, control bytes are drawn as
// their glyphs, and four single bytes are the board's own (5, 12, 1, 23). ANSI.SYS's own
// form of the wrap switch, ESC[=7h and ESC[=7l, is read as ESC[?7h and ESC[?7l.
//
// Bytes go in by the chunk and the state carries over, so a file of any size streams
// through a record of fixed size. Every byte means something on the screen: nothing here
// fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/colors.h"
#include "platform/pc/video_grid.h"

namespace kelva {

// What the board does at a byte that the one who shows the screen must see.
enum class BoardStop : std::uint8_t {
    None,       // the bytes ran out
    Cleared,    // ESC[2J or byte 12: the screen before it is in `beforeClear`
    WaitEnter,  // byte 1: the screen is shown and the board waits for Return
    WaitSecond, // byte 23: the screen is shown and the board waits one second
};

// Parameters of a sequence beyond these are read and skipped.
constexpr int MaxAnsiParameters = 32;
// A larger number means the same as this one: every count and position is clipped to
// the screen anyway.
constexpr unsigned MaxAnsiParameterValue = 9999;

enum class AnsiParse : std::uint8_t { Text, Escape, Sequence };

// A clear swaps the two grids instead of copying one into the other, and a screen not
// drawn on since it was last blanked whole is not blanked again: a screen file clears
// its screens far more often than it draws on them. Copied or assigned, a screen would
// point into the grids of the other: ResetAnsiScreen sets it up anew.
struct AnsiScreen {
    std::uint8_t grids[2][ScreenBytes];
    std::uint8_t* cells = grids[0];       // character, attribute; row after row
    std::uint8_t* beforeClear = grids[1]; // the screen before the last clear
    bool drawn = false;                   // cells changed since they were last blanked whole
    std::uint8_t blankAttribute = 0x07;   // the attribute they were blanked with
    bool beforeClearIsCells = true;       // `beforeClear` equals `cells`: nothing drawn since
    bool beforeClearBlank = true;         // `beforeClear` is blanks on black: no picture
    int column = 1;                       // 1-80
    int row = 1;                          // 1-25
    int savedColumn = 1;
    int savedRow = 1;
    bool lineWrap = true;
    // Bytes 5, 1 and 23 are the board's events, as on the boards the screen format was
    // made for; off, they are drawn as their glyphs, as other boards pass them on. Byte 12
    // clears either way.
    bool singleByteEvents = true;

    // Colours as the sequences set them, and the attribute they give.
    std::uint8_t foreground = LightGray; // PC colour 0-7
    std::uint8_t background = Black;     // PC colour 0-7
    bool bright = false;
    bool blink = false;
    bool reverse = false;
    bool concealed = false;
    std::uint8_t attribute = 0x07;

    // The sequence being read.
    AnsiParse parse = AnsiParse::Text;
    bool privateMarker = false; // ESC[? ...
    bool unknownForm = false;   // bytes no sequence of ours has: read to its end, skipped
    int parameterCount = 0;
    unsigned parameters[MaxAnsiParameters] = {};
};

// A blank screen (blanks in attribute 07h), the cursor home, colours reset, wrap on.
void ResetAnsiScreen(AnsiScreen& screen);

// The attribute of new cells from the colours above, after they were set directly.
void UpdateAnsiAttribute(AnsiScreen& screen);

struct AnsiFeedResult {
    std::size_t used = 0; // bytes taken, the stopping byte included
    BoardStop stop = BoardStop::None;
};

// Takes bytes until they run out or one makes the board stop. Feed the rest again to go
// on; a sequence split between two calls is read on as if it were one.
AnsiFeedResult FeedAnsi(AnsiScreen& screen, std::string_view bytes);

// The character and attribute of cell (column, row), both 1-based.
inline std::uint8_t AnsiChar(const AnsiScreen& screen, int column, int row) {
    return screen.cells[CellOffset(column, row)];
}
inline std::uint8_t AnsiAttr(const AnsiScreen& screen, int column, int row) {
    return screen.cells[CellOffset(column, row) + 1];
}

} // namespace kelva
