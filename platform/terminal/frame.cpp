#include "platform/terminal/frame.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/video_grid.h"

namespace kelva {

FrameLayout LayoutFor(int lines, int cols) {
    FrameLayout layout;
    layout.columns = std::clamp(cols, 0, ScreenColumns);
    layout.rows = std::clamp(lines, 0, ScreenRows);
    if (lines < ScreenRows || cols < ScreenColumns) {
        layout.noticeLine = lines > ScreenRows ? ScreenRows : lines - 1;
        layout.rows = std::min(layout.rows, std::max(layout.noticeLine, 0));
    }
    const int below = std::max(layout.rows, layout.noticeLine + 1);
    if (below >= ScreenRows && below < lines) layout.hintLine = below;
    return layout;
}

std::string SizeNotice(int lines, int cols) {
    const std::string size = std::to_string(cols) + " x " + std::to_string(lines);
    const std::string forms[] = {
        "The terminal is " + size + ": this screen wants 80 x 25",
        "Terminal " + size + ", too small for 80 x 25",
        size + ": too small for 80 x 25",
        "too small for 80 x 25",
        "need 80 x 25",
    };
    for (const std::string& form : forms)
        if (static_cast<int>(form.size()) <= cols) return form;
    return std::string("80x25").substr(0, static_cast<std::size_t>(std::max(cols, 0)));
}

std::vector<int> ChangedCells(const std::uint8_t* shown, const std::uint8_t* grid,
                              FrameLayout layout) {
    std::vector<int> cells;
    if (std::memcmp(shown, grid, ScreenBytes) == 0) {
        return cells;
    }
    for (int row = 0; row < layout.rows; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            const int cell = row * ScreenColumns + column;
            if (shown[cell * 2] != grid[cell * 2] || shown[cell * 2 + 1] != grid[cell * 2 + 1]) {
                cells.push_back(cell);
            }
        }
    }
    return cells;
}

CursorLook LookOfShape(std::uint8_t start, std::uint8_t end) {
    if ((start & 0x20) != 0 || start > end) {
        return CursorLook::Hidden;
    }
    return end - start <= 1 ? CursorLook::Underline : CursorLook::Block;
}

int VisibleLength(const std::uint8_t* grid, int row) {
    for (int column = ScreenColumns; column >= 1; --column) {
        if (!CellShowsNothing(grid + CellOffset(column, row))) {
            return column;
        }
    }
    return 0;
}

int RowsToLeave(const std::uint8_t* grid, int cursorRow) {
    int rows = std::clamp(cursorRow - 1, 0, ScreenRows);
    for (int row = ScreenRows; row > rows; --row) {
        if (VisibleLength(grid, row) > 0) {
            return row;
        }
    }
    return rows;
}

} // namespace kelva
