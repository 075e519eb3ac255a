// Code page 437, the character set of the screens and the data files, and its Unicode
// equivalents (control codes shown as their PC glyphs: 1 is ☺, 3 is ♥, ...). Pure
// tables: nothing here fails; a character with no byte gives -1 to its caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelva {

// The glyph of a code page 437 byte; 0 maps to U+0020 as the PC shows it blank.
char32_t Cp437ToUnicode(std::uint8_t byte);
// Each byte as its glyph, encoded in UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);
// The plain ASCII stand-in of a byte, for a terminal or log that cannot show its glyph:
// lines as -, | and +, shades and blocks as #, letters without their accents.
char Cp437PlainStandIn(std::uint8_t byte);
// Each byte as its stand-in.
std::string Cp437ToAscii(std::string_view bytes);
// The code page 437 byte of a Unicode character, or -1 when it has none. Printable ASCII
// maps to itself.
int UnicodeToCp437(char32_t ch);

} // namespace kelva
