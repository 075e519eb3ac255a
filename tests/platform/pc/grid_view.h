// Looking at the video grid directly, without the toolkit's reads: snapshots, a pattern
// that shows every cell a test touches, and the cells that changed. The PC and toolkit
// suites share it.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/video_grid.h"

namespace kelva::gridtest {

using Grid = std::vector<std::uint8_t>;
using Cell = std::pair<int, int>; // column, row

inline Grid GridNow() {
    return {VideoGrid, VideoGrid + ScreenBytes};
}

// A different character and attribute in neighbouring cells, never a space and never an
// attribute below 81h (the ones the tests draw with), so that any cell they touch shows.
inline void PaintGrid() {
    for (int cell = 0; cell < ScreenColumns * ScreenRows; ++cell) {
        VideoGrid[cell * 2] = static_cast<std::uint8_t>(0x21 + cell % 0xDE);
        VideoGrid[cell * 2 + 1] = static_cast<std::uint8_t>(0x81 + cell % 0x7E);
    }
}

// Another pattern, to tell restored cells from cells that were left alone.
inline void RepaintGrid() {
    for (int i = 0; i < ScreenBytes; ++i)
        VideoGrid[i] = static_cast<std::uint8_t>(~VideoGrid[i]);
}

inline std::uint8_t CharIn(const Grid& grid, int column, int row) {
    return grid[CellOffset(column, row)];
}
inline std::uint8_t AttrIn(const Grid& grid, int column, int row) {
    return grid[CellOffset(column, row) + 1];
}

// The characters of `count` cells of a row, from (column, row) on.
inline std::string TextIn(const Grid& grid, int column, int row, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>(CharIn(grid, column + i, row));
    return text;
}

// The cells whose character or attribute differs from the snapshot.
inline std::set<Cell> ChangedCells(const Grid& before) {
    std::set<Cell> changed;
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column) {
            const int at = CellOffset(column, row);
            if (VideoGrid[at] != before[at] || VideoGrid[at + 1] != before[at + 1])
                changed.insert({column, row});
        }
    return changed;
}

inline std::set<Cell> Rectangle(int left, int top, int right, int bottom) {
    std::set<Cell> cells;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            cells.insert({column, row});
    return cells;
}

} // namespace kelva::gridtest
