// The code page 437 table against the C library's own converter for the upper half and
// the PC's symbol glyphs for the control codes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/base/cp437.h"

namespace kelva {
namespace {

std::string AllBytes(int from, int to) {
    std::string bytes;
    for (int b = from; b <= to; ++b) {
        bytes += static_cast<char>(b);
    }
    return bytes;
}

// The C library's CP437 converter; it knows 128-255 as glyphs (and 0-127 as ASCII, which
// is why the PC symbols are spelled out below).
std::string ConvertedByIconv(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP437");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "the C library lacks CP437";
    std::string in = bytes;
    std::string out(in.size() * 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

TEST(Cp437Table, UpperHalfMatchesTheCLibrary) {
    const std::string upper = AllBytes(0x80, 0xFF);
    EXPECT_EQ(Cp437ToUtf8(upper), ConvertedByIconv(upper));
}

TEST(Cp437Table, ControlCodesAreThePcSymbols) {
    EXPECT_EQ(Cp437ToUtf8(AllBytes(1, 0x1F)), "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
    EXPECT_EQ(Cp437ToUtf8("\x7F"), "⌂");
    EXPECT_EQ(Cp437ToUnicode(0), U' ');
    EXPECT_EQ(Cp437ToUtf8(std::string(1, '\0')), " ");
}

TEST(Cp437Table, PrintableAsciiIsItself) {
    const std::string ascii = AllBytes(0x20, 0x7E);
    EXPECT_EQ(Cp437ToUtf8(ascii), ascii);
}

TEST(Cp437Table, FramesOfTheToolkit) {
    // Double and single frames and the field filler, as the windows draw them.
    EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB\xBA\xC8\xBC"), "╔═╗║╚╝");
    EXPECT_EQ(Cp437ToUtf8("\xDA\xC4\xBF\xB3\xC0\xD9"), "┌─┐│└┘");
    EXPECT_EQ(Cp437ToUtf8("\xD5\xB8\xD4\xBE\xB0\xDB"), "╒╕╘╛░█");
}

// The stand-in of a box glyph follows its Unicode shape: only a horizontal line is -,
// only a vertical one |, shades and blocks #, every corner, tee and cross +.
char ExpectedBoxStandIn(char32_t glyph) {
    if (glyph == U'─' || glyph == U'═') return '-';
    if (glyph == U'│' || glyph == U'║') return '|';
    if (glyph >= U'\u2580' && glyph <= U'\u259F') return '#';
    return '+';
}

TEST(Cp437Ascii, BoxesBecomeLinesCornersAndBlocks) {
    for (int byte = 0xB0; byte <= 0xDF; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        EXPECT_EQ(Cp437PlainStandIn(b), ExpectedBoxStandIn(Cp437ToUnicode(b))) << "byte " << byte;
    }
}

TEST(Cp437Ascii, EveryByteHasAPrintableStandIn) {
    const std::string all = AllBytes(0, 0xFF);
    const std::string ascii = Cp437ToAscii(all);
    ASSERT_EQ(ascii.size(), all.size());
    for (const char c : ascii)
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
    EXPECT_EQ(ascii.substr(0x20, 0x7F - 0x20), AllBytes(0x20, 0x7E));
    EXPECT_EQ(Cp437ToAscii("caf\x82 \x80"
                           "a \x9C"
                           "5 \x81"
                           "ber"),
              "cafe Ca L5 uber");
}

TEST(Cp437Reverse, EveryGlyphFindsItsByte) {
    for (int byte = 1; byte <= 0xFF; ++byte) {
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte)
            << "byte " << byte;
    }
}

TEST(Cp437Reverse, Characters) {
    const struct {
        char32_t ch;
        int byte;
    } cases[] = {
        {U'A', 'A'},       {U'~', '~'},         {U' ', ' '},  {U'\x03', 3}, {U'\x1B', 27},
        {U'\x7F', 127},    {U'é', 0x82},        {U'£', 0x9C}, {U'Ç', 0x80}, {U'ÿ', 0x98},
        {U'\u00A0', 0xFF}, {U'ß', 0xE1},        {U'β', 0xE1}, {U'µ', 0xE6}, {U'μ', 0xE6},
        {U'☺', 1},         {U'⌂', 0x7F},        {U'€', -1},   {U'À', -1},   {U'\u0085', -1},
        {U'中', -1},       {U'\U0001F600', -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnicodeToCp437(c.ch), c.byte) << "U+" << std::hex << unsigned(c.ch);
    }
}

} // namespace
} // namespace kelva
