#include "platform/pc/text_console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/pc/grid_view.h"
#include "platform/pc/video_grid.h"
#include "platform/testing/test_pc.h"

namespace kelva {
namespace {

using namespace gridtest;

// A PC whose BIOS gives these answers, with the console started as at program start.
void StartPc(bool egaPresent, std::uint8_t videoMode) {
    testpc::Reset();
    testpc::SetEgaPresent(egaPresent);
    testpc::SetVideoMode(videoMode);
    ConsoleInit();
}

// A console at home on a grid painted so that every cell it touches shows.
class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testpc::Reset();
        PaintGrid();
    }
    void ExpectCursor(int column, int row) {
        EXPECT_EQ(ConsoleWhereX(), column);
        EXPECT_EQ(ConsoleWhereY(), row);
    }
};

TEST_F(ConsoleTest, StartsHomeInLightGray) {
    ExpectCursor(1, 1);
    EXPECT_EQ(ConsoleTextAttr(), 0x07);
}

TEST_F(ConsoleTest, WritesAtTheCursorInTheCurrentAttribute) {
    const Grid before = GridNow();
    ConsoleGotoXY(10, 4);
    ConsoleSetTextAttr(0x1E);
    ConsoleWrite("Hi");
    EXPECT_EQ(TextIn(GridNow(), 10, 4, 2), "Hi");
    EXPECT_EQ(AttrIn(GridNow(), 11, 4), 0x1E);
    EXPECT_EQ(ChangedCells(before), Rectangle(10, 4, 11, 4));
    ExpectCursor(12, 4);
}

TEST_F(ConsoleTest, TextPastColumn80WrapsToTheNextRow) {
    ConsoleGotoXY(79, 3);
    ConsoleWrite("ABCDE");
    EXPECT_EQ(TextIn(GridNow(), 79, 3, 2), "AB");
    EXPECT_EQ(TextIn(GridNow(), 1, 4, 3), "CDE");
    ExpectCursor(4, 4);
}

TEST_F(ConsoleTest, ALineEndOnTheLastRowScrollsTheScreen) {
    const Grid before = GridNow();
    ConsoleSetTextAttr(0x1A);
    ConsoleGotoXY(1, 25);
    ConsoleWriteLine("last");
    for (int row = 1; row <= 23; ++row)
        ASSERT_TRUE(std::equal(VideoGrid + CellOffset(1, row), VideoGrid + CellOffset(1, row + 1),
                               before.begin() + CellOffset(1, row + 1)))
            << row;
    EXPECT_EQ(TextIn(GridNow(), 1, 24, 4), "last");
    EXPECT_EQ(CharIn(GridNow(), 5, 24), CharIn(before, 5, 25));
    EXPECT_EQ(TextIn(GridNow(), 1, 25, 80), std::string(80, ' '));
    EXPECT_EQ(AttrIn(GridNow(), 80, 25), 0x1A);
    ExpectCursor(1, 25);
}

TEST_F(ConsoleTest, WritingTheLastCellScrollsAtOnce) {
    ConsoleGotoXY(80, 25);
    ConsoleWrite("z");
    EXPECT_EQ(CharIn(GridNow(), 80, 24), 'z');
    ExpectCursor(1, 25);
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursorOrRing) {
    const Grid before = GridNow();
    ConsoleGotoXY(5, 5);
    ConsoleWrite("\a");
    EXPECT_EQ(testpc::Bells(), 1);
    ExpectCursor(5, 5);
    ConsoleWrite("\b\b");
    ExpectCursor(3, 5);
    ConsoleWrite("\n");
    ExpectCursor(3, 6);
    ConsoleWrite("\r");
    ExpectCursor(1, 6);
    ConsoleWrite("\b");
    ExpectCursor(1, 6);
    EXPECT_EQ(GridNow(), before); // none of them stores a cell
}

TEST_F(ConsoleTest, ClearBlanksInTheCurrentAttributeAndHomes) {
    ConsoleSetTextAttr(0x1F);
    ConsoleGotoXY(40, 12);
    ConsoleClear();
    for (int cell = 0; cell < ScreenColumns * ScreenRows; ++cell) {
        ASSERT_EQ(VideoGrid[cell * 2], ' ');
        ASSERT_EQ(VideoGrid[cell * 2 + 1], 0x1F);
    }
    ExpectCursor(1, 1);
}

TEST_F(ConsoleTest, SetForegroundKeepsTheBackground) {
    ConsoleSetTextAttr(0x1E);
    ConsoleSetForeground(10);
    EXPECT_EQ(ConsoleTextAttr(), 0x1A);
}

TEST_F(ConsoleTest, APositionOffTheScreenIsIgnored) {
    ConsoleGotoXY(7, 8);
    for (const auto& [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}})
        ConsoleGotoXY(column, row);
    ExpectCursor(7, 8);
    ConsoleGotoXY(80, 25);
    ExpectCursor(80, 25);
}

TEST(ConsoleSnowTest, OnOnlyForACgaInAColorOrGrayTextMode) {
    const struct {
        bool ega;
        std::uint8_t mode;
        bool snow;
    } cases[] = {{false, 0, true},  {false, 1, true},  {false, 2, true}, {false, 3, true},
                 {false, 4, false}, {false, 7, false}, {true, 3, false}, {true, 7, false}};
    for (const auto& c : cases) {
        StartPc(c.ega, c.mode);
        EXPECT_EQ(ConsoleSnowSetting(), c.snow) << c.ega << " " << int(c.mode);
    }
}

} // namespace
} // namespace kelva
