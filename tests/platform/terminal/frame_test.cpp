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
        {25, 80, {25, 80, -1}}, {50, 132, {25, 80, -1}}, {24, 80, {23, 80, 23}},
        {25, 79, {24, 79, 24}}, {30, 60, {25, 60, 25}},  {20, 60, {19, 60, 19}},
        {1, 10, {0, 10, 0}},
    };
    for (const auto& c : cases) {
        const FrameLayout layout = LayoutFor(c.lines, c.cols);
        EXPECT_EQ(layout.rows, c.layout.rows) << c.cols << "x" << c.lines;
        EXPECT_EQ(layout.columns, c.layout.columns) << c.cols << "x" << c.lines;
        EXPECT_EQ(layout.noticeLine, c.layout.noticeLine) << c.cols << "x" << c.lines;
    }
    EXPECT_NE(SizeNotice(24, 80).find("80 x 25"), std::string::npos);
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
