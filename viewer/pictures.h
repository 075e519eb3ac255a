// The pictures of a screen file, and when one is taken: the screen is taken whenever it
// is about to be cleared or the board would wait for Return, and at the end of the file;
// a blank screen, or one equal to the picture before, is not taken again. Pure: nothing
// here fails; writing the pictures is the program's part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/video_grid.h"
#include "viewer/ansi_screen.h"
#include "viewer/board_codes.h"

namespace kelva {

struct PictureRecord {
    std::uint8_t last[ScreenBytes] = {};
    int taken = 0;
};

// Every cell shows nothing (CellShowsNothing).
bool ScreenIsBlank(const std::uint8_t* cells);

// Whether the screen makes a new picture; if so it is counted and kept to compare with.
bool TakePicture(PictureRecord& record, const std::uint8_t* cells);

// The pictures of one file: the screen its bytes draw as the board shows them, and the
// picture before.
struct PictureTaking {
    AnsiScreen screen;
    BoardReader reader;
    PictureRecord record;
};

// A blank screen, no picture taken yet, the file read as `board` shows it.
void StartPictures(PictureTaking& taking, const BoardProfile& board = DefaultBoard);
// Feeds `bytes` up to the next new picture: gives its cells (valid until the next feed)
// and leaves in `bytes` what follows; gives nullptr once `bytes` are used up without one.
const std::uint8_t* NextPicture(PictureTaking& taking, std::string_view& bytes);
// At the end of the file: the screen as it stands, if it makes a new picture.
const std::uint8_t* LastPicture(PictureTaking& taking);

// The screen as 25 lines of UTF-8 text, each ending in a line feed, without the blanks
// at their ends.
void AppendPictureText(std::string& out, const std::uint8_t* cells);

// Between two pictures of the text output: a line holding a form feed.
constexpr const char* PictureSeparator = "\f\n";

} // namespace kelva
