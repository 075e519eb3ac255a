#include "viewer/html_page.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/base/colors.h"
#include "platform/base/cp437.h"

namespace kelva {

// The VGA palette of the picture library's binary loader (the PNGs): the dark colours at
// AAh, the bright ones at 55h and FFh, brown's green at 55h.
const std::uint32_t VgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

const char* const ColorClassNames[16] = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light-gray",    "dark-gray", "light-blue", "light-green", "light-cyan",
    "light-red", "light-magenta", "yellow",    "white",
};

namespace {

constexpr std::uint8_t BlinkBit = 0x80;

// The character data of each code page 437 byte, worked out once: the page spends its
// time here.
const std::array<std::string, 256>& CellTexts() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> texts;
        for (int b = 0; b < 256; ++b)
            AppendHtmlEscaped(texts[b], Cp437ToUtf8(std::string(1, static_cast<char>(b))));
        return texts;
    }();
    return table;
}

// The opening tag of a run of each attribute.
const std::array<std::string, 256>& SpanTags() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> tags;
        for (int a = 0; a < 256; ++a) {
            tags[a] = std::string("<span class=\"fg-") + ColorClassNames[a & 0x0F] + " bg-" +
                      ColorClassNames[(a >> 4) & 0x07] + ((a & BlinkBit) != 0 ? " blink" : "") +
                      "\">";
        }
        return tags;
    }();
    return table;
}

void AppendBase64(std::string& out, std::string_view bytes) {
    static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6)
            out += Digits[(group >> shift) & 0x3F];
    }
    const std::size_t left = bytes.size() - i;
    if (left == 0) return;
    const std::uint32_t group = byte(i) << 16 | (left == 2 ? byte(i + 1) << 8 : 0);
    out += Digits[(group >> 18) & 0x3F];
    out += Digits[(group >> 12) & 0x3F];
    out += left == 2 ? Digits[(group >> 6) & 0x3F] : '=';
    out += '=';
}

std::string Hex(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb));
    return text;
}

} // namespace

const char* FontMediaType(std::string_view font) {
    if (font.size() < 12) return nullptr;
    const std::string_view magic = font.substr(0, 4);
    if (magic == std::string_view("\0\1\0\0", 4) || magic == "true") return "font/ttf";
    if (magic == "OTTO") return "font/otf";
    if (magic == "wOFF") return "font/woff";
    if (magic == "wOF2") return "font/woff2";
    return nullptr;
}

void AppendHtmlEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

void AppendHtmlHead(std::string& out, const HtmlPageHead& head) {
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    AppendHtmlEscaped(out, head.title);
    out += "</title>\n<style>\n";
    std::string family = std::string("\"") + InstalledPcFont + "\", monospace";
    if (!head.font.empty()) {
        out += std::string("@font-face { font-family: \"") + EmbeddedFontFamily +
               "\"; src: url(data:" + FontMediaType(head.font) + ";base64,";
        AppendBase64(out, head.font);
        out += "); }\n";
        family = std::string("\"") + EmbeddedFontFamily + "\", " + family;
    }
    // The palette once; the colour classes refer to it.
    out += ":root {";
    for (int c = 0; c < 16; ++c)
        out += std::string(" --") + ColorClassNames[c] + ": " + Hex(VgaPalette[c]) + ";";
    out += " }\n";
    // Each cell 8 x 16 CSS pixels, as in the PNGs: the PC font at 16 pixels, one row a line.
    out += "body { margin: 0; background: var(--black); }\n"
           "pre { display: block; box-sizing: border-box; margin: 0; padding: 0; width: 640px; "
           "height: 400px; overflow: hidden; white-space: pre; font-family: " +
           family +
           "; font-size: 16px; line-height: 16px; font-kerning: none; "
           "font-variant-ligatures: none; font-synthesis: none; color: var(--light-gray); "
           "background: var(--black); }\n";
    for (int c = 0; c < 16; ++c) {
        out += std::string(".fg-") + ColorClassNames[c] + " { color: var(--" + ColorClassNames[c] +
               "); }\n";
    }
    for (int c = Black; c <= LightGray; ++c) {
        out += std::string(".bg-") + ColorClassNames[c] + " { background-color: var(--" +
               ColorClassNames[c] + "); }\n";
    }
    // As on a PC the character blinks, its background stays; still for those who ask
    // for less motion.
    out += ".blink { animation: blink 1s step-end infinite; }\n"
           "@keyframes blink { 50% { color: transparent; } }\n"
           "@media (prefers-reduced-motion: reduce) { .blink { animation: none; } }\n"
           "</style>\n</head>\n<body>\n";
}

void AppendHtmlPicture(std::string& out, const std::uint8_t* cells) {
    const std::array<std::string, 256>& texts = CellTexts();
    const std::array<std::string, 256>& tags = SpanTags();
    out += "<pre>";
    for (int row = 1; row <= ScreenRows; ++row) {
        if (row > 1) out += '\n';
        const std::uint8_t* line = cells + CellOffset(1, row);
        for (int column = 0; column < ScreenColumns;) {
            const std::uint8_t attribute = line[2 * column + 1];
            out += tags[attribute];
            for (; column < ScreenColumns && line[2 * column + 1] == attribute; ++column)
                out += texts[line[2 * column]];
            out += "</span>";
        }
    }
    out += "</pre>\n";
}

void AppendHtmlFoot(std::string& out) {
    out += "</body>\n</html>\n";
}

std::string HtmlPage(const HtmlPageHead& head, const std::vector<Picture>& pictures) {
    std::string page;
    AppendHtmlHead(page, head);
    for (const Picture& picture : pictures)
        AppendHtmlPicture(page, picture.cells);
    AppendHtmlFoot(page);
    return page;
}

} // namespace kelva
