// Attribute bytes and characters as the terminal shows them.
#include <gtest/gtest.h>

#include <set>

#include "platform/terminal/cell_style.h"

namespace kelva {
namespace {

// The terminal's colour numbers (ANSI order: 1 red, 4 blue) of PC colours 0-7.
constexpr short Ansi[8] = {0 /*black*/, 4 /*blue*/,    2 /*green*/, 6 /*cyan*/,
                           1 /*red*/,   5 /*magenta*/, 3 /*brown*/, 7 /*grey*/};

TEST(CellStyle, SchemeFollowsWhatTheTerminalHas) {
    const struct {
        bool hasColors;
        int colors;
        int pairs;
        ColorScheme scheme;
    } cases[] = {
        {true, 256, 65536, ColorScheme::Sixteen}, // xterm-256color
        {true, 16, 256, ColorScheme::Sixteen},
        {true, 16, 128, ColorScheme::Eight},          // one short of 16 x 8 and pair 0
        {true, 8, 64, ColorScheme::EightSharedPairs}, // xterm, the Linux console
        {true, 16, 64, ColorScheme::EightSharedPairs},
        {true, 8, 256, ColorScheme::Eight},
        {true, 8, 32, ColorScheme::None},
        {true, 2, 4, ColorScheme::None},
        {false, 0, 0, ColorScheme::None}, // vt100
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseColorScheme(c.hasColors, c.colors, c.pairs), c.scheme)
            << c.colors << " colours, " << c.pairs << " pairs";
    }
}

// Every attribute byte gets a pair inside the scheme's range whose colours are the PC's.
TEST(CellStyle, ColorSchemesKeepThePcColors) {
    for (const ColorScheme scheme :
         {ColorScheme::Sixteen, ColorScheme::Eight, ColorScheme::EightSharedPairs}) {
        std::set<short> pairs;
        for (int attr = 0; attr < 256; ++attr) {
            const int fg = attr & 15;
            const int bg = (attr >> 4) & 7;
            const CellStyle style = StyleOfAttr(scheme, static_cast<std::uint8_t>(attr));
            SCOPED_TRACE(testing::Message() << "scheme " << int(scheme) << " attr " << attr);
            ASSERT_GE(style.pair, 1);
            ASSERT_LE(style.pair, PairCount(scheme));
            pairs.insert(style.pair);
            EXPECT_EQ((style.attrs & A_BLINK) != 0, (attr & 0x80) != 0);
            const PairColors colors = ColorsOfPair(scheme, style.pair);
            if (scheme == ColorScheme::Sixteen) {
                EXPECT_EQ(colors.fg, Ansi[fg & 7] + (fg & 8));
                EXPECT_EQ(colors.bg, Ansi[bg]);
                EXPECT_EQ(style.attrs & (A_BOLD | A_DIM), 0u);
            } else if (scheme == ColorScheme::EightSharedPairs && (fg & 7) == 0 && bg == 0) {
                // Black on black borrows light grey on black: blank, or dim for dark grey.
                EXPECT_EQ(colors.fg, 7);
                EXPECT_EQ(colors.bg, 0);
                EXPECT_EQ(style.blank, fg == 0);
                EXPECT_EQ((style.attrs & A_DIM) != 0, fg == 8);
            } else {
                EXPECT_EQ(colors.fg, Ansi[fg & 7]);
                EXPECT_EQ(colors.bg, Ansi[bg]);
                EXPECT_EQ((style.attrs & A_BOLD) != 0, (fg & 8) != 0);
                EXPECT_FALSE(style.blank);
            }
        }
        EXPECT_EQ(static_cast<int>(pairs.size()), PairCount(scheme));
    }
}

TEST(CellStyle, MonochromeRenditions) {
    const struct {
        std::uint8_t attr;
        attr_t attrs;
        bool blank;
    } cases[] = {
        {0x07, A_NORMAL, false},             // normal
        {0x0F, A_BOLD, false},               // intense
        {0x01, A_UNDERLINE, false},          // underline
        {0x09, A_UNDERLINE | A_BOLD, false}, // intense underline
        {0x70, A_REVERSE, false},            // inverse
        {0x74, A_REVERSE, false},            // the field editor's red on grey
        {0x1F, A_BOLD, false},               // white on blue
        {0x00, A_NORMAL, true},              // nothing to see
        {0x77, A_NORMAL, true},
        {0x87, A_BLINK, false},
        {0xF0, A_REVERSE | A_BLINK, false},
    };
    for (const auto& c : cases) {
        const CellStyle style = StyleOfAttr(ColorScheme::None, c.attr);
        EXPECT_EQ(style.pair, 0) << int(c.attr);
        EXPECT_EQ(style.attrs, c.attrs) << int(c.attr);
        EXPECT_EQ(style.blank, c.blank) << int(c.attr);
    }
}

bool ShowsEverything(wchar_t) {
    return true;
}
bool ShowsAscii(wchar_t ch) {
    return ch >= 0x20 && ch < 0x7F;
}

TEST(CellStyle, GlyphsInAUtf8Locale) {
    EXPECT_EQ(GlyphOf(0xC9, ShowsEverything).ch, L'╔');
    EXPECT_EQ(GlyphOf(0x82, ShowsEverything).ch, L'é');
    EXPECT_EQ(GlyphOf(0x03, ShowsEverything).ch, L'♥');
    EXPECT_EQ(GlyphOf(0x00, ShowsEverything).ch, L' ');
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_FALSE(GlyphOf(static_cast<std::uint8_t>(byte), ShowsEverything).altCharset);
    }
}

TEST(CellStyle, GlyphsFallBackToLineDrawingAndAscii) {
    const struct {
        std::uint8_t byte;
        wchar_t ch;
        bool altCharset;
    } cases[] = {
        {0xC9, L'l', true},  {0xCD, L'q', true}, {0xBB, L'k', true},  {0xBA, L'x', true},
        {0xC8, L'm', true},  {0xBC, L'j', true}, {0xDA, L'l', true},  {0xC5, L'n', true},
        {0xB4, L'u', true},  {0xC3, L't', true}, {0xC2, L'w', true},  {0xC1, L'v', true},
        {0xB0, L'a', true},  {0xDB, L'0', true}, {0x82, L'e', false}, {0x9C, L'L', false},
        {0x01, L'o', false}, {'A', L'A', false}, {0x00, L' ', false}, {0xFF, L' ', false},
    };
    for (const auto& c : cases) {
        const Glyph glyph = GlyphOf(c.byte, ShowsAscii);
        EXPECT_EQ(glyph.ch, c.ch) << int(c.byte);
        EXPECT_EQ(glyph.altCharset, c.altCharset) << int(c.byte);
    }
    // What is printed outside curses is always plain ASCII.
    for (int byte = 0; byte < 256; ++byte) {
        const char plain = GlyphOf(static_cast<std::uint8_t>(byte), ShowsAscii).plain;
        EXPECT_TRUE(plain >= 0x20 && plain < 0x7F) << byte;
    }
}

} // namespace
} // namespace kelva
