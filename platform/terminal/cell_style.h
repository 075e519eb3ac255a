// How a cell of the video grid looks on the terminal: the colour pair and video
// attributes of its attribute byte, and the glyph of its character byte. Pure functions
// of the terminal's abilities, so that they can be checked without a terminal.
#pragma once

#include <cstdint>
#include <curses.h>

#include "platform/terminal/color_scheme.h"

namespace kelva {

// The curses colour of a PC colour (0-15): PC order (1 blue, 4 red) onto the terminal's
// (1 red, 4 blue); 8-15 are the bright ones.
short CursesColor(int pcColor);

struct PairColors {
    short fg = 0;
    short bg = 0;
};
PairColors ColorsOfPair(ColorScheme scheme, int pair);

struct CellStyle {
    short pair = 0;
    attr_t attrs = A_NORMAL;
    bool blank = false; // the character cannot be seen (foreground = background)
};
// Bits 0-3 foreground, 4-6 background, 7 blink.
CellStyle StyleOfAttr(ColorScheme scheme, std::uint8_t attr);

// A code page 437 character as the terminal can show it.
struct Glyph {
    wchar_t ch = L' ';
    bool altCharset = false; // ch is a line-drawing letter of the terminal's ACS
    char plain = ' ';        // ASCII stand-in for output outside curses
};
// `shows(ch)` tells whether the locale shows ch in one cell. Glyphs it cannot show fall
// back: box and block characters to the ACS set, others to an ASCII stand-in.
Glyph GlyphOf(std::uint8_t byte, bool (*shows)(wchar_t));

} // namespace kelva
