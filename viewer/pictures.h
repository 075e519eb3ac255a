// The pictures of a screen file: the screen is taken whenever it is about to be cleared
// or the board would wait for Return, and at the end of the file; a blank screen, or one
// equal to the picture before, is not taken again.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/video_grid.h"

namespace kelva {

struct PictureRecord {
    std::uint8_t last[ScreenBytes] = {};
    int taken = 0;
};

// Every cell shows nothing: a blank (or character 0 or 255) on a black background.
bool ScreenIsBlank(const std::uint8_t* cells);

// Whether the screen makes a new picture; if so it is counted and kept to compare with.
bool TakePicture(PictureRecord& record, const std::uint8_t* cells);

// The screen as 25 lines of UTF-8 text, each ending in a line feed, without the blanks
// at their ends.
void AppendPictureText(std::string& out, const std::uint8_t* cells);

// Between two pictures of the text output: a line holding a form feed.
constexpr const char* PictureSeparator = "\f\n";

} // namespace kelva
