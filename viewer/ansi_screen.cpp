#include "viewer/ansi_screen.h"

#include <algorithm>
#include <cstring>

#include "platform/base/colors.h"

namespace kelva {

namespace {

constexpr std::uint8_t Esc = 27;

// The PC's way: reverse swaps the colour bits and leaves the intensity bit where it is,
// so a bright foreground becomes a dark background (there is no bright background).
// Concealed text takes its background as foreground.
void UpdateAttribute(AnsiScreen& s) {
    std::uint8_t fg = s.foreground;
    std::uint8_t bg = s.background;
    if (s.reverse) std::swap(fg, bg);
    if (s.bright) fg |= 0x08;
    if (s.concealed) fg = bg;
    s.attribute = static_cast<std::uint8_t>((s.blink ? 0x80 : 0x00) | (bg << 4) | fg);
}

void BlankCells(AnsiScreen& s, int offset, int count) {
    std::uint8_t* cell = s.cells + offset;
    for (int i = 0; i < count; ++i) {
        cell[2 * i] = ' ';
        cell[2 * i + 1] = s.attribute;
    }
}

void LineFeed(AnsiScreen& s) {
    if (s.row < ScreenRows) {
        ++s.row;
        return;
    }
    std::memmove(s.cells, s.cells + RowBytes, ScreenBytes - RowBytes);
    BlankCells(s, ScreenBytes - RowBytes, ScreenColumns);
    s.drawn = true;
}

void ClearScreen(AnsiScreen& s) {
    s.column = 1;
    s.row = 1;
    const bool blackBlanks = (s.blankAttribute & 0x70) == 0;
    if (s.drawn || s.attribute != s.blankAttribute) {
        std::swap(s.cells, s.beforeClear);
        s.beforeClearBlank = !s.drawn && blackBlanks;
        s.beforeClearIsCells = false;
        BlankCells(s, 0, ScreenCells);
        s.blankAttribute = s.attribute;
        s.drawn = false;
    } else if (!s.beforeClearIsCells) {
        // The same blanks again: the screen before the clear is this one.
        std::memcpy(s.beforeClear, s.cells, ScreenBytes);
        s.beforeClearBlank = blackBlanks;
        s.beforeClearIsCells = true;
    }
}

void DrawChar(AnsiScreen& s, std::uint8_t ch) {
    std::uint8_t* cell = s.cells + CellOffset(s.column, s.row);
    cell[0] = ch;
    cell[1] = s.attribute;
    s.drawn = true;
    if (s.column < ScreenColumns) {
        ++s.column;
    } else if (s.lineWrap) {
        s.column = 1;
        LineFeed(s);
    }
}

unsigned Parameter(const AnsiScreen& s, int index) {
    return index < s.parameterCount && index < MaxAnsiParameters ? s.parameters[index] : 0;
}

// A count or a position: missing and 0 both mean 1.
int CountParameter(const AnsiScreen& s, int index) {
    const unsigned value = Parameter(s, index);
    return value == 0 ? 1 : static_cast<int>(value);
}

void SetGraphics(AnsiScreen& s) {
    const int count = std::max(1, std::min(s.parameterCount, MaxAnsiParameters));
    for (int i = 0; i < count; ++i) {
        const unsigned p = s.parameters[i];
        if (p == 0) {
            s.foreground = LightGray;
            s.background = Black;
            s.bright = s.blink = s.reverse = s.concealed = false;
        } else if (p == 1) {
            s.bright = true;
        } else if (p == 5) {
            s.blink = true;
        } else if (p == 7) {
            s.reverse = true;
        } else if (p == 8) {
            s.concealed = true;
        } else if (p == 22) {
            s.bright = false;
        } else if (p == 25) {
            s.blink = false;
        } else if (p == 27) {
            s.reverse = false;
        } else if (p >= 30 && p <= 37) {
            s.foreground = static_cast<std::uint8_t>(PcColorOfAnsi(static_cast<int>(p - 30)));
        } else if (p == 39) {
            s.foreground = LightGray;
        } else if (p >= 40 && p <= 47) {
            s.background = static_cast<std::uint8_t>(PcColorOfAnsi(static_cast<int>(p - 40)));
        } else if (p == 49) {
            s.background = Black;
        }
    }
    UpdateAttribute(s);
}

// Erase in display (J) or in line (K): 0 from the cursor on, 1 up to the cursor, 2 all.
BoardStop Erase(AnsiScreen& s, bool wholeScreen) {
    const unsigned how = Parameter(s, 0);
    const int cursor = CellOffset(s.column, s.row) / 2;
    const int first = wholeScreen ? 0 : (s.row - 1) * ScreenColumns;
    const int last = wholeScreen ? ScreenCells - 1 : first + ScreenColumns - 1;
    if (how == 2 && wholeScreen) {
        // The callers' ANSI terminals home the cursor here; a VT100 would not.
        ClearScreen(s);
        return BoardStop::Cleared;
    }
    if (how == 0) {
        BlankCells(s, cursor * 2, last - cursor + 1);
    } else if (how == 1) {
        BlankCells(s, first * 2, cursor - first + 1);
    } else if (how == 2) {
        BlankCells(s, first * 2, ScreenColumns);
    } else {
        return BoardStop::None;
    }
    s.drawn = true;
    return BoardStop::None;
}

BoardStop EndSequence(AnsiScreen& s, std::uint8_t final) {
    s.parse = AnsiParse::Text;
    if (s.unknownForm) return BoardStop::None;
    if (s.privateMarker) {
        if ((final == 'h' || final == 'l') && Parameter(s, 0) == 7 && s.parameterCount <= 1)
            s.lineWrap = final == 'h';
        return BoardStop::None;
    }
    switch (final) {
    case 'H':
    case 'f':
        s.row = std::min(CountParameter(s, 0), ScreenRows);
        s.column = std::min(CountParameter(s, 1), ScreenColumns);
        break;
    case 'A':
        s.row = std::max(1, s.row - CountParameter(s, 0));
        break;
    case 'B':
        s.row = std::min(ScreenRows, s.row + CountParameter(s, 0));
        break;
    case 'C':
        s.column = std::min(ScreenColumns, s.column + CountParameter(s, 0));
        break;
    case 'D':
        s.column = std::max(1, s.column - CountParameter(s, 0));
        break;
    case 'J':
        return Erase(s, true);
    case 'K':
        return Erase(s, false);
    case 'm':
        SetGraphics(s);
        break;
    case 's':
        s.savedColumn = s.column;
        s.savedRow = s.row;
        break;
    case 'u':
        s.column = s.savedColumn;
        s.row = s.savedRow;
        break;
    default:
        break; // a sequence we do not show: read and skipped
    }
    return BoardStop::None;
}

void StartSequence(AnsiScreen& s) {
    s.parse = AnsiParse::Sequence;
    s.privateMarker = false;
    s.unknownForm = false;
    s.parameterCount = 0;
    std::fill(std::begin(s.parameters), std::end(s.parameters), 0u);
}

// One byte of a sequence after ESC [. False: the byte is not part of a sequence (a
// control byte or one above 7Eh); the sequence is dropped and the byte shown as text.
bool SequenceByte(AnsiScreen& s, std::uint8_t byte, BoardStop& stop) {
    if (byte >= '0' && byte <= '9') {
        if (s.parameterCount == 0) s.parameterCount = 1;
        if (s.parameterCount <= MaxAnsiParameters) {
            unsigned& p = s.parameters[s.parameterCount - 1];
            p = std::min(p * 10 + (byte - '0'), MaxAnsiParameterValue);
        }
    } else if (byte == ';') {
        if (s.parameterCount == 0) s.parameterCount = 1;
        // Counted on past the last one kept, so that a thousand parameters stay skipped.
        if (s.parameterCount <= MaxAnsiParameters) ++s.parameterCount;
    } else if ((byte == '?' || byte == '=') && s.parameterCount == 0 && !s.privateMarker) {
        s.privateMarker = true;
    } else if (byte >= 0x20 && byte <= 0x3F) {
        s.unknownForm = true; // another private marker, ':' or an intermediate byte
    } else if (byte >= 0x40 && byte <= 0x7E) {
        stop = EndSequence(s, byte);
    } else {
        s.parse = AnsiParse::Text;
        return false;
    }
    return true;
}

} // namespace

void ResetAnsiScreen(AnsiScreen& screen) {
    screen = AnsiScreen{};
    screen.cells = screen.grids[0];
    screen.beforeClear = screen.grids[1];
    BlankCells(screen, 0, ScreenCells);
    std::memcpy(screen.beforeClear, screen.cells, ScreenBytes);
}

void UpdateAnsiAttribute(AnsiScreen& screen) {
    UpdateAttribute(screen);
}

AnsiFeedResult FeedAnsi(AnsiScreen& s, std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t byte = data[i++];
        if (s.parse == AnsiParse::Sequence) {
            BoardStop stop = BoardStop::None;
            if (SequenceByte(s, byte, stop)) {
                if (stop != BoardStop::None) return {i, stop};
                continue;
            }
        } else if (s.parse == AnsiParse::Escape) {
            // ESC, any intermediate bytes (20h-2Fh) and a final byte: a sequence we do
            // not show, except ESC [. A control byte drops it and is shown.
            if (byte == '[' && !s.unknownForm) {
                StartSequence(s);
                continue;
            }
            if (byte >= 0x20 && byte <= 0x2F) {
                s.unknownForm = true;
                continue;
            }
            if (byte == Esc) {
                s.unknownForm = false;
                continue;
            }
            s.parse = AnsiParse::Text;
            if (byte >= 0x30 && byte <= 0x7E) continue;
        }
        if (byte >= 0x20) {
            // Text comes in runs: the cells of a run up to column 79 go in one loop.
            std::uint8_t* cell = s.cells + CellOffset(s.column, s.row);
            const std::uint8_t attribute = s.attribute;
            cell[0] = byte;
            cell[1] = attribute;
            s.drawn = true;
            if (s.column == ScreenColumns) {
                if (s.lineWrap) {
                    s.column = 1;
                    LineFeed(s);
                }
                continue;
            }
            ++s.column;
            while (i < size && data[i] >= 0x20 && s.column < ScreenColumns) {
                cell += 2;
                cell[0] = data[i++];
                cell[1] = attribute;
                ++s.column;
            }
            continue;
        }
        switch (byte) {
        case Esc:
            s.parse = AnsiParse::Escape;
            s.unknownForm = false;
            break;
        case '\r':
            s.column = 1;
            break;
        case '\n':
            LineFeed(s);
            break;
        case '\b':
            if (s.column > 1) --s.column;
            break;
        case '\t':
            s.column = std::min(ScreenColumns, (s.column - 1) / 8 * 8 + 9);
            break;
        case 7: // the bell: not for the one who looks at the screen
            break;
        case 5: // the board's mark at the head of a page
            if (!s.singleByteEvents) DrawChar(s, byte);
            break;
        case 12:
            ClearScreen(s);
            return {i, BoardStop::Cleared};
        case 1:
            if (s.singleByteEvents) return {i, BoardStop::WaitEnter};
            DrawChar(s, byte);
            break;
        case 23:
            if (s.singleByteEvents) return {i, BoardStop::WaitSecond};
            DrawChar(s, byte);
            break;
        default:
            DrawChar(s, byte); // as a DOS console does: the glyph of the code
            break;
        }
    }
    return {i, BoardStop::None};
}

} // namespace kelva
