// The screen layer: cells of the video grid written and read directly, rectangles of one
// colour or one character, and the three cursor shapes. Its one state is VideoInfo, set
// by InitVideo. Nothing here fails: a cell off the grid is left alone.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelva {

struct VideoInfoRecord {
    std::uint16_t VideoSegment = 0xB800; // B000h in mode 7, B800h otherwise
    bool IsMono = false;                 // video mode 7
    bool SnowCheck = false;              // wait for the retrace before each grid access
};
extern VideoInfoRecord VideoInfo;

// Asks the BIOS for the video mode and fills VideoSegment and IsMono. SnowCheck is
// reset to false (its state at program start).
void InitVideo();

// (bg << 4 | fg), cut to 8 bits; nothing masked.
constexpr std::uint8_t MakeAttr(int fg, int bg) {
    return static_cast<std::uint8_t>(bg << 4 | fg);
}

// A foreground on a background: a colour role of a program's screens.
struct CellColors {
    int fg;
    int bg;
};

void WriteAt(int column, int row, int fg, int bg, std::string_view text);
inline void WriteAt(int column, int row, CellColors colors, std::string_view text) {
    WriteAt(column, row, colors.fg, colors.bg, text);
}
void PutText(int column, int row, std::uint8_t attr, std::string_view text);
void PutChars(int column, int row, std::string_view text);
void PutAttrs(int column, int row, std::uint8_t attr, std::uint16_t count);
// One cell's attribute; its character stays.
void SetCellAttr(int column, int row, std::uint8_t attr);
// Cells are two bytes each (character, attribute), in the grid's layout.
void CopyFromVideo(int column, int row, std::uint8_t* buffer, int count);
void CopyToVideo(const std::uint8_t* buffer, int column, int row, int count);
std::uint8_t ReadChar(int column, int row);
std::uint8_t ReadAttr(int column, int row);
void FillAttr(int left, int top, int right, int bottom, int fg, int bg);
void ClearBlock(int left, int top, int right, int bottom, int fg, int bg);
void FillBlock(int left, int top, int right, int bottom, int fg, int bg, std::uint8_t ch);

void CursorNormal(); // scan lines 6-7
void CursorBlock();  // scan lines 4-7
void CursorHidden(); // 22 (16h) to 0

} // namespace kelva
