// A picture of the screen as a PNG: 640 x 400, the code page 437 8 x 16 font, the PC's
// sixteen colours, drawn by libansilove from the cells in its binary (character,
// attribute) format. A failure comes back to the caller as the text of its message.
#pragma once

#include <cstdint>
#include <string>

namespace kelva {

struct PngResult {
    std::string png;   // the PNG file's bytes
    std::string fault; // empty when drawn; else what failed, for a one-line message
};

PngResult PngOfScreen(const std::uint8_t* cells);

} // namespace kelva
