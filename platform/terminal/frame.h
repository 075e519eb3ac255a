// What a frame of the video grid puts on the terminal: which part of the grid fits,
// which cells changed since the last frame, the cursor's look, and which rows stay on
// the terminal at the end. Pure functions, so that they can be checked without one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelva {

struct FrameLayout {
    int rows = 0;        // grid rows shown, from row 1
    int columns = 0;     // grid columns shown, from column 1
    int noticeLine = -1; // terminal line (0-based) of the size notice, -1 for none
    int hintLine = -1;   // terminal line (0-based) free for a hint below the grid, or -1
};
// A terminal of `lines` x `cols` shows the grid at its top left; one smaller than the
// grid gives up a line for the notice that says so. The first line below the grid and
// the notice, where the terminal has one, takes a hint.
FrameLayout LayoutFor(int lines, int cols);
// The notice's text, in the longest form that fits in `cols` columns (cut only where
// not even "80x25" fits).
std::string SizeNotice(int lines, int cols);

// Cell numbers (0-1999, row after row) whose character or attribute differ between
// `shown` and `grid`, inside the layout's part of the grid.
std::vector<int> ChangedCells(const std::uint8_t* shown, const std::uint8_t* grid,
                              FrameLayout layout);

enum class CursorLook { Hidden, Underline, Block };
// The look of a cursor from scan line `start` to `end`: bit 5 of the start line or a start
// below the end hides it; up to two scan lines are an underline, more a block.
CursorLook LookOfShape(std::uint8_t start, std::uint8_t end);

// How many rows of the grid stay on the terminal when the program ends: up to the last
// row with something to see, and at least up to the row above the cursor's.
int RowsToLeave(const std::uint8_t* grid, int cursorRow);
// Cells of a row (1-25) up to its last one with something to see: a character other
// than a blank, or a background other than black.
int VisibleLength(const std::uint8_t* grid, int row);

} // namespace kelva
