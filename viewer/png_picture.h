// A picture of the screen as a PNG: 640 x 400, the code page 437 8 x 16 font, the PC's
// sixteen colours, drawn by libansilove from the cells in its binary (character,
// attribute) format.
#pragma once

#include <cstdint>
#include <string>

namespace kelva {

// The PNG file's bytes. Ends the program with a one-line message if the library fails.
std::string PngOfScreen(const std::uint8_t* cells);

} // namespace kelva
