#include "platform/terminal/cell_style.h"

#include "platform/base/colors.h"
#include "platform/base/cp437.h"

namespace kelva {

namespace {

// Curses numbers its eight colours as ANSI does.
static_assert(COLOR_BLACK == AnsiColorOfPc(Black) && COLOR_BLUE == AnsiColorOfPc(Blue) &&
              COLOR_GREEN == AnsiColorOfPc(Green) && COLOR_CYAN == AnsiColorOfPc(Cyan) &&
              COLOR_RED == AnsiColorOfPc(Red) && COLOR_MAGENTA == AnsiColorOfPc(Magenta) &&
              COLOR_YELLOW == AnsiColorOfPc(Brown) && COLOR_WHITE == AnsiColorOfPc(LightGray));

// The ACS letters of code page 437 B0h-DFh: shades, single and double lines (drawn as
// single), and blocks.
constexpr char AcsOfBox[] = "aaaxuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl00000";

} // namespace

ColorScheme ChooseColorScheme(bool hasColors, int colors, int colorPairs) {
    if (!hasColors || colors < 8) {
        return ColorScheme::None;
    }
    if (colors >= 16 && colorPairs > 16 * 8) {
        return ColorScheme::Sixteen;
    }
    if (colorPairs > 8 * 8) {
        return ColorScheme::Eight;
    }
    if (colorPairs == 8 * 8) {
        return ColorScheme::EightSharedPairs;
    }
    return ColorScheme::None;
}

int PairCount(ColorScheme scheme) {
    switch (scheme) {
    case ColorScheme::Sixteen:
        return 16 * 8;
    case ColorScheme::Eight:
        return 8 * 8;
    case ColorScheme::EightSharedPairs:
        return 8 * 8 - 1;
    case ColorScheme::None:
        break;
    }
    return 0;
}

short CursesColor(int pcColor) {
    return static_cast<short>(AnsiColorOfPc(pcColor & 15));
}

PairColors ColorsOfPair(ColorScheme scheme, int pair) {
    switch (scheme) {
    case ColorScheme::Sixteen:
        return {CursesColor((pair - 1) % 16), CursesColor((pair - 1) / 16)};
    case ColorScheme::Eight:
        return {CursesColor((pair - 1) % 8), CursesColor((pair - 1) / 8)};
    case ColorScheme::EightSharedPairs:
        return {CursesColor(pair % 8), CursesColor(pair / 8)};
    case ColorScheme::None:
        break;
    }
    return {};
}

CellStyle StyleOfAttr(ColorScheme scheme, std::uint8_t attr) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    CellStyle style;
    if ((attr & 0x80) != 0) {
        style.attrs |= A_BLINK;
    }
    switch (scheme) {
    case ColorScheme::Sixteen:
        style.pair = static_cast<short>(1 + bg * 16 + fg);
        break;
    case ColorScheme::Eight:
        style.pair = static_cast<short>(1 + bg * 8 + (fg & 7));
        if ((fg & 8) != 0) {
            style.attrs |= A_BOLD;
        }
        break;
    case ColorScheme::EightSharedPairs:
        style.pair = static_cast<short>(bg * 8 + (fg & 7));
        if (style.pair == 0) {
            // Black on black: light grey on black shows the same empty cell, and dimmed
            // it stands in for dark grey.
            style.pair = 7;
            if ((fg & 8) != 0) {
                style.attrs |= A_DIM;
            } else {
                style.blank = true;
            }
        } else if ((fg & 8) != 0) {
            style.attrs |= A_BOLD;
        }
        break;
    case ColorScheme::None:
        // As a monochrome adapter shows colour attributes: nothing where foreground and
        // background are alike, inverse where the background is the lighter, underline
        // for blue on black, bright for the intense foregrounds.
        if (fg == bg) {
            style.blank = true;
        } else if (bg > (fg & 7)) {
            style.attrs |= A_REVERSE;
        } else if (bg == 0 && (fg & 7) == 1) {
            style.attrs |= A_UNDERLINE;
        }
        if ((fg & 8) != 0) {
            style.attrs |= A_BOLD;
        }
        break;
    }
    return style;
}

Glyph GlyphOf(std::uint8_t byte, bool (*shows)(wchar_t)) {
    Glyph glyph;
    glyph.plain = Cp437PlainStandIn(byte);
    const auto ch = static_cast<wchar_t>(Cp437ToUnicode(byte));
    if (shows(ch)) {
        glyph.ch = ch;
    } else if (byte >= 0xB0 && byte < 0xE0) {
        glyph.ch = static_cast<wchar_t>(AcsOfBox[byte - 0xB0]);
        glyph.altCharset = true;
    } else {
        glyph.ch = static_cast<wchar_t>(glyph.plain);
    }
    return glyph;
}

} // namespace kelva
