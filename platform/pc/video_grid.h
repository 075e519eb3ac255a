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

} // namespace kelva
