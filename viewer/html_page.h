// The pictures of a screen file as one self-contained web page: each picture a <pre> of
// its 25 rows, runs of one attribute as <span>s whose classes name the PC colours of
// their foreground and background (and "blink"), the sixteen colours the PNGs' VGA
// palette, the cells 8 x 16 CSS pixels in a PC font. No script and nothing from outside
// the page: a font given to it is embedded as a data: URL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/video_grid.h"

namespace kelva {

// The PC font by the name it is installed under (Debian's fonts-pc), first in the page's
// font stack when no font is embedded.
constexpr const char* InstalledPcFont = "Px IBM VGA8";
// The family name an embedded font takes in the page: one of the page's own, so that an
// installed font of another name never stands in for it.
constexpr const char* EmbeddedFontFamily = "Kelvarine PC";

// The sixteen colours as the pictures draw them: 0xRRGGBB by PC colour number.
extern const std::uint32_t VgaPalette[16];
// The class names of the colours, by PC colour number: "black", ..., "light-gray",
// "dark-gray", ..., "white". Spans take "fg-NAME" and "bg-NAME".
extern const char* const ColorClassNames[16];

// The media type of a font file by its first bytes (TrueType, OpenType, WOFF, WOFF2), or
// nullptr when they are none of these.
const char* FontMediaType(std::string_view font);

struct HtmlPageHead {
    std::string title; // UTF-8, unescaped
    std::string font;  // the bytes of a font file to embed; empty: the installed PC font
};

// The page before its pictures: the head with its style, and the start of the body.
// The font, when given, must be one that FontMediaType knows.
void AppendHtmlHead(std::string& out, const HtmlPageHead& head);
// One picture: 80 x 25 cells of (code page 437 character, attribute).
void AppendHtmlPicture(std::string& out, const std::uint8_t* cells);
// The end of the page after its last picture.
void AppendHtmlFoot(std::string& out);

struct Picture {
    std::uint8_t cells[ScreenBytes];
};

// A whole page of the pictures in order.
std::string HtmlPage(const HtmlPageHead& head, const std::vector<Picture>& pictures);

// Text as HTML character data or attribute value: &, <, > and " as references.
void AppendHtmlEscaped(std::string& out, std::string_view text);

} // namespace kelva
