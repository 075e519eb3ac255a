// Which part of the grid a frame shows, what it sends, and what stays at the end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/pc/video_grid.h"
#include "platform/terminal/frame.h"

namespace kelva {
namespace {

TEST(Frame, LayoutForTerminalSizes) {
    const struct {
        int lines;
        int cols;
        FrameLayout layout;
    } cases[] = {
        // The hint takes the first line below the grid and the notice, if there is one.
        {25, 80, {25, 80, -1, -1}},  {50, 132, {25, 80, -1, 25}}, {24, 80, {23, 80, 23, -1}},
        {25, 79, {24, 79, 24, -1}},  {30, 60, {25, 60, 25, 26}},  {20, 60, {19, 60, 19, -1}},
        {1, 10, {0, 10, 0, -1}},     {26, 80, {25, 80, -1, 25}},  {26, 79, {25, 79, 25, -1}},
        {30, 100, {25, 80, -1, 25}},
    };
    for (const auto& c : cases) {
        const FrameLayout layout = LayoutFor(c.lines, c.cols);
        EXPECT_EQ(layout.rows, c.layout.rows) << c.cols << "x" << c.lines;
        EXPECT_EQ(layout.columns, c.layout.columns) << c.cols << "x" << c.lines;
        EXPECT_EQ(layout.noticeLine, c.layout.noticeLine) << c.cols << "x" << c.lines;
        EXPECT_EQ(layout.hintLine, c.layout.hintLine) << c.cols << "x" << c.lines;
    }
}

// The notice is whole at every width: a shorter form where the long one does not fit.
TEST(Frame, TheSizeNoticeFitsTheTerminal) {
    const struct {
        int lines;
        int cols;
        const char* notice;
    } cases[] = {
        {24, 80, "The terminal is 80 x 24: this screen wants 80 x 25"},
        {20, 60, "The terminal is 60 x 20: this screen wants 80 x 25"},
        {10, 40, "Terminal 40 x 10, too small for 80 x 25"},
        {100, 39, "39 x 100: too small for 80 x 25"},
        {10, 30, "30 x 10: too small for 80 x 25"},
        {10, 24, "too small for 80 x 25"},
        {10, 12, "need 80 x 25"},
        {10, 5, "80x25"},
        {10, 3, "80x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeNotice(c.lines, c.cols), c.notice) << c.cols << "x" << c.lines;
    for (int cols = 0; cols <= 80; ++cols)
        EXPECT_LE(SizeNotice(10, cols).size(), static_cast<std::size_t>(cols)) << cols;
}

class FrameGrids : public testing::Test {
  protected:
    std::uint8_t shown[ScreenBytes] = {};
    std::uint8_t grid[ScreenBytes] = {};
};

TEST_F(FrameGrids, OnlyChangedCellsInsideTheLayout) {
    const FrameLayout full = LayoutFor(25, 80);
    EXPECT_TRUE(ChangedCells(shown, grid, full).empty());
    grid[CellOffset(1, 1)] = 'A';       // a character
    grid[CellOffset(80, 1) + 1] = 0x1F; // an attribute alone
    grid[CellOffset(1, 2)] = 'B';       // the first cell after the row's end
    grid[CellOffset(80, 25)] = 'Z';     // the last cell
    EXPECT_EQ(ChangedCells(shown, grid, full), (std::vector<int>{0, 79, 80, 1999}));
    // On a 60 x 20 terminal column 80 and row 25 are not shown.
    EXPECT_EQ(ChangedCells(shown, grid, LayoutFor(20, 60)), (std::vector<int>{0, 80}));
}

TEST_F(FrameGrids, RowsLeftAtTheEnd) {
    // Nothing drawn, the cursor at the top: nothing stays.
    EXPECT_EQ(RowsToLeave(grid, 1), 0);
    const std::string farewell = " See ya later ! ";
    for (std::size_t i = 0; i < farewell.size(); ++i) {
        grid[CellOffset(1 + static_cast<int>(i), 1)] = static_cast<std::uint8_t>(farewell[i]);
        grid[CellOffset(1 + static_cast<int>(i), 1) + 1] = 0x0A;
    }
    EXPECT_EQ(VisibleLength(grid, 1), 15); // the trailing blank is trimmed
    EXPECT_EQ(RowsToLeave(grid, 2), 1);
    // The cursor lower down keeps the blank rows above it.
    EXPECT_EQ(RowsToLeave(grid, 5), 4);
    // A blank on a coloured background is something to see; blink alone is not.
    grid[CellOffset(40, 7)] = ' ';
    grid[CellOffset(40, 7) + 1] = 0x10;
    grid[CellOffset(60, 7)] = 0xFF;
    grid[CellOffset(60, 7) + 1] = 0x87;
    EXPECT_EQ(VisibleLength(grid, 7), 40);
    EXPECT_EQ(RowsToLeave(grid, 2), 7);
    grid[CellOffset(1, 25)] = '.';
    EXPECT_EQ(RowsToLeave(grid, 25), 25);
}

TEST(Frame, CursorLooks) {
    const struct {
        std::uint8_t start;
        std::uint8_t end;
        CursorLook look;
    } cases[] = {
        {6, 7, CursorLook::Underline}, // CursorNormal
        {4, 7, CursorLook::Block},     // CursorBlock
        {22, 0, CursorLook::Hidden},   // CursorHidden
        {0x20, 7, CursorLook::Hidden}, {0x26, 7, CursorLook::Hidden},
        {7, 6, CursorLook::Hidden},    {0, 7, CursorLook::Block},
        {7, 7, CursorLook::Underline}, {12, 13, CursorLook::Underline},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LookOfShape(c.start, c.end), c.look) << int(c.start) << "-" << int(c.end);
    }
}

} // namespace
} // namespace kelva
