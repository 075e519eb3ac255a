// The text screen: 80 x 25 cells of a character byte and an attribute byte, row after
// row, 4000 bytes, as in the PC's text-mode video memory. The toolkit and the text
// console write here; the terminal back end shows it.
#pragma once

#include <cstdint>

namespace kelva {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenCells = ScreenColumns * ScreenRows;
constexpr int RowBytes = ScreenColumns * 2;
constexpr int ScreenBytes = ScreenCells * 2;

extern std::uint8_t VideoGrid[ScreenBytes];

// Byte offset of cell (column, row), both 1-based.
constexpr int CellOffset(int column, int row) {
    return (row - 1) * RowBytes + (column - 1) * 2;
}

// A character that puts no ink in its cell: the blank, character 0 and character 255.
constexpr bool CharShowsNothing(std::uint8_t ch) {
    return ch == ' ' || ch == 0 || ch == 255;
}

// A cell (its character and attribute bytes) that shows nothing: such a character on a
// black background. Without ink, neither the foreground nor the blink can be seen.
constexpr bool CellShowsNothing(const std::uint8_t* cell) {
    return CharShowsNothing(cell[0]) && (cell[1] & 0x70) == 0;
}

} // namespace kelva
