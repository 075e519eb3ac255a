#include "toolkit/screen.h"

#include <gtest/gtest.h>

#include <functional>

#include "grid_test_support.h"
#include "platform/pc/text_console.h"
#include "platform/testing/test_pc.h"
#include "toolkit/windows.h"

namespace kelva {
namespace {

using namespace gridtest;

class ScreenTest : public PaintedScreenTest {};

struct AttrCase {
    int fg, bg;
    std::uint8_t attr;
};

TEST(MakeAttrTest, ShiftsAndOrsWithoutMasking) {
    const AttrCase cases[] = {
        {15, 1, 0x1F}, {7, 0, 0x07}, {15, 4, 0x4F}, {0, 8, 0x80}, {16, 1, 0x10}, {0, 17, 0x10},
    };
    for (const AttrCase& c : cases)
        EXPECT_EQ(MakeAttr(c.fg, c.bg), c.attr) << c.fg << " on " << c.bg;
}

TEST_F(ScreenTest, WriteAtStoresCharacterAndComposedAttribute) {
    const Grid before = GridNow();
    WriteAt(10, 5, 14, 1, "A");
    EXPECT_EQ(ReadChar(10, 5), 'A');
    EXPECT_EQ(ReadAttr(10, 5), 0x1E);
    EXPECT_EQ(ChangedCells(before), (std::set<Cell>{{10, 5}}));
}

TEST_F(ScreenTest, EmptyTextsAndCountsStoreNothing) {
    const Grid before = GridNow();
    WriteAt(10, 5, 14, 1, "");
    PutText(10, 5, 0x4F, "");
    PutChars(10, 5, "");
    PutAttrs(10, 5, 0x4F, 0);
    CopyToVideo(nullptr, 10, 5, 0);
    EXPECT_EQ(GridNow(), before);
}

TEST_F(ScreenTest, TextPastColumn80GoesOnAtColumn1OfTheNextRow) {
    const Grid before = GridNow();
    PutText(78, 3, 0x4F, "ABCDE");
    EXPECT_EQ(RowChars(78, 3, 3), "ABC");
    EXPECT_EQ(RowChars(1, 4, 2), "DE");
    EXPECT_EQ(ReadAttr(2, 4), 0x4F);
    EXPECT_EQ(ChangedCells(before), (std::set<Cell>{{78, 3}, {79, 3}, {80, 3}, {1, 4}, {2, 4}}));
}

TEST_F(ScreenTest, PutCharsKeepsAttributesAndPutAttrsKeepsCharacters) {
    const Grid before = GridNow();
    PutChars(5, 2, "xyz");
    PutAttrs(5, 3, 0x4F, 3);
    for (int column = 5; column <= 7; ++column) {
        EXPECT_EQ(ReadChar(column, 2), "xyz"[column - 5]);
        EXPECT_EQ(ReadAttr(column, 2), AttrIn(before, column, 2));
        EXPECT_EQ(ReadChar(column, 3), CharIn(before, column, 3));
        EXPECT_EQ(ReadAttr(column, 3), 0x4F);
    }
    EXPECT_EQ(ChangedCells(before).size(), 6u);
}

TEST_F(ScreenTest, SetCellAttrRecolorsOneCellAndNothingOffTheScreen) {
    const Grid before = GridNow();
    SetCellAttr(80, 25, 0x8E);
    SetCellAttr(1, 26, 0x4F); // the first cell past the grid
    SetCellAttr(0, 1, 0x4F);  // the cell before it
    EXPECT_EQ(ChangedCells(before), (std::set<Cell>{{80, 25}}));
    EXPECT_EQ(ReadAttr(80, 25), 0x8E);
    EXPECT_EQ(ReadChar(80, 25), CharIn(before, 80, 25));
}

TEST_F(ScreenTest, PutAttrsWith85CellsColorsTheFirstFiveOfTheNextRow) {
    const Grid before = GridNow();
    PutAttrs(1, 2, 0x4F, 85);
    std::set<Cell> expected = Rectangle(1, 2, 80, 2);
    expected.merge(Rectangle(1, 3, 5, 3));
    EXPECT_EQ(ChangedCells(before), expected);
    for (const auto& [column, row] : expected) {
        EXPECT_EQ(ReadAttr(column, row), 0x4F);
        EXPECT_EQ(ReadChar(column, row), CharIn(before, column, row));
    }
}

TEST_F(ScreenTest, ClearBlockCutsTheRightEdgeAt80) {
    const Grid before = GridNow();
    ClearBlock(70, 5, 90, 5, 7, 0);
    EXPECT_EQ(ChangedCells(before), Rectangle(70, 5, 80, 5));
    EXPECT_EQ(RowChars(70, 5, 11), std::string(11, ' '));
    EXPECT_EQ(ReadAttr(80, 5), 0x07);
}

TEST_F(ScreenTest, EmptyRectanglesWriteNothing) {
    const Grid before = GridNow();
    ClearBlock(10, 5, 9, 8, 7, 0);  // width 0
    ClearBlock(10, 8, 20, 7, 7, 0); // top below bottom
    FillAttr(10, 8, 20, 7, 7, 0);
    FillBlock(10, 5, 9, 8, 7, 0, 'x');
    EXPECT_EQ(GridNow(), before);
}

TEST_F(ScreenTest, FillAttrColorsOnlyTheRectangle) {
    const Grid before = GridNow();
    FillAttr(3, 4, 6, 5, 15, 4);
    EXPECT_EQ(ChangedCells(before), Rectangle(3, 4, 6, 5));
    EXPECT_EQ(ReadAttr(6, 5), 0x4F);
    EXPECT_EQ(ReadChar(6, 5), CharIn(before, 6, 5));
}

TEST_F(ScreenTest, FillBlockPaintsTheMainScreenBackground) {
    const Grid before = GridNow();
    FillBlock(1, 3, 80, 23, 1, 0, 219);
    EXPECT_EQ(ChangedCells(before), Rectangle(1, 3, 80, 23));
    for (int row = 3; row <= 23; ++row)
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(ReadChar(column, row), 219) << column << "," << row;
            ASSERT_EQ(ReadAttr(column, row), 0x01) << column << "," << row;
        }
}

TEST_F(ScreenTest, CopiesKeepTheGridLayoutAcrossRowEnds) {
    const Grid before = GridNow();
    std::uint8_t cells[8] = {};
    CopyFromVideo(79, 1, cells, 4);
    const int first = CellOffset(79, 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(cells[i], before[first + i]) << i;

    const std::uint8_t mine[6] = {'p', 0x12, 'q', 0x34, 'r', 0x56};
    CopyToVideo(mine, 80, 3, 3);
    EXPECT_EQ(ReadChar(80, 3), 'p');
    EXPECT_EQ(ReadAttr(80, 3), 0x12);
    EXPECT_EQ(RowChars(1, 4, 2), "qr");
    EXPECT_EQ(ReadAttr(2, 4), 0x56);
    EXPECT_EQ(ChangedCells(before), (std::set<Cell>{{80, 3}, {1, 4}, {2, 4}}));
}

TEST_F(ScreenTest, CopyFromVideoWithCountZeroLeavesTheBuffer) {
    std::uint8_t cells[2] = {0xAA, 0xBB};
    CopyFromVideo(1, 1, cells, 0);
    EXPECT_EQ(cells[0], 0xAA);
    EXPECT_EQ(cells[1], 0xBB);
}

// A slip past the last cell must not reach the memory after the grid.
TEST_F(ScreenTest, WritesStopAtTheEndOfTheGrid) {
    PutText(79, 25, 0x4F, "ABCDE");
    PutAttrs(80, 25, 0x4F, 300);
    const std::uint8_t cells[8] = {'w', 1, 'x', 2, 'y', 3, 'z', 4};
    CopyToVideo(cells, 80, 25, 4);
    std::uint8_t back[8] = {};
    CopyFromVideo(80, 25, back, 4);
    EXPECT_EQ(RowChars(79, 25, 2), "Aw");
    EXPECT_EQ(back[0], 'w');
    EXPECT_EQ(back[2], 0); // nothing beyond the grid to copy
}

TEST(InitVideoTest, Mode7IsMonochromeEveryOtherModeIsColor) {
    const struct {
        std::uint8_t mode;
        std::uint16_t segment;
        bool mono;
    } cases[] = {{7, 0xB000, true},  {3, 0xB800, false}, {0, 0xB800, false},
                 {2, 0xB800, false}, {4, 0xB800, false}, {0x13, 0xB800, false}};
    for (const auto& c : cases) {
        testpc::Reset();
        testpc::SetVideoMode(c.mode);
        VideoInfo.SnowCheck = true;
        InitVideo();
        EXPECT_EQ(VideoInfo.VideoSegment, c.segment) << int(c.mode);
        EXPECT_EQ(VideoInfo.IsMono, c.mono) << int(c.mode);
        EXPECT_FALSE(VideoInfo.SnowCheck) << int(c.mode);
    }
}

TEST(CursorShapeTest, EachShapeCallsTheBiosWithItsScanLines) {
    testpc::Reset();
    ConsoleGotoXY(7, 9);
    CursorNormal();
    CursorBlock();
    CursorHidden();
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> expected = {{6, 7}, {4, 7}, {0x16, 0}};
    EXPECT_EQ(testpc::CursorShapes(), expected);
    EXPECT_EQ(ConsoleWhereX(), 7);
    EXPECT_EQ(ConsoleWhereY(), 9);
}

// A CGA in text mode: no EGA answers the font query.
class SnowTest : public ScreenTest {
  protected:
    void SetUp() override {
        StartPc(false, 3);
        PaintGrid();
    }
};

TEST_F(SnowTest, NoPortIsReadBeforeTheFirstSaveScreen) {
    WriteAt(1, 1, 15, 1, "text");
    PutChars(1, 2, "chars");
    PutAttrs(1, 3, 0x4F, 10);
    FillBlock(1, 5, 80, 10, 1, 0, 219);
    OpenWindow(10, 5, 30, 12, 15, 1, 7);
    CloseWindow();
    std::uint8_t cells[20];
    CopyFromVideo(1, 1, cells, 10);
    ReadChar(1, 1);
    EXPECT_EQ(testpc::PortReads(), 0);
    EXPECT_EQ(testpc::InterruptsDisabled(), 0);
    EXPECT_FALSE(VideoInfo.SnowCheck);
}

TEST_F(SnowTest, AfterSaveScreenEveryAccessWaitsForTheRetrace) {
    SaveScreen(1);
    EXPECT_TRUE(VideoInfo.SnowCheck);
    EXPECT_EQ(testpc::InterruptsDisabled(), ScreenCells); // the save read every cell in a retrace
    EXPECT_GT(testpc::PortReads(), 0);

    std::uint8_t cells[6] = {'a', 1, 'b', 2, 'c', 3};
    const std::function<void()> threeAccesses[] = {
        [] { PutText(1, 1, 0x4F, "abc"); },
        [] { WriteAt(1, 1, 15, 4, "abc"); },
        [] { PutChars(1, 1, "abc"); },
        [] { PutAttrs(1, 1, 0x4F, 3); },
        [&] { CopyFromVideo(1, 1, cells, 3); },
        [&] { CopyToVideo(cells, 1, 1, 3); },
        [] {
            ReadChar(1, 1);
            ReadAttr(1, 1);
            ReadChar(2, 1);
        },
    };
    for (const auto& access : threeAccesses) {
        const long waitsBefore = testpc::InterruptsDisabled();
        const long readsBefore = testpc::PortReads();
        access();
        EXPECT_EQ(testpc::InterruptsDisabled() - waitsBefore, 3);
        EXPECT_GE(testpc::PortReads() - readsBefore, 3);
        EXPECT_FALSE(testpc::InterruptsOff());
    }
}

TEST_F(SnowTest, AnEgaOrAMonochromeScreenNeverWaits) {
    const struct {
        bool ega;
        std::uint8_t mode;
    } cases[] = {{true, 3}, {false, 7}};
    for (const auto& c : cases) {
        StartPc(c.ega, c.mode);
        SaveScreen(1);
        RestoreScreen(1);
        WriteAt(1, 1, 15, 1, "text");
        EXPECT_FALSE(VideoInfo.SnowCheck);
        EXPECT_EQ(testpc::PortReads(), 0);
    }
}

// The status register sequences of one wait and the reads each takes: vertical retrace
// at once; the tail of a retrace is waited out; then the start of the next horizontal one.
TEST_F(ScreenTest, RetraceWaitFollowsTheStatusRegister) {
    const struct {
        std::vector<std::uint8_t> status;
        long reads;
    } cases[] = {
        {{0x08}, 1},
        {{0x09}, 1},
        {{0x00, 0x01}, 2},
        {{0x00, 0x00, 0x00, 0x01}, 4},
        {{0x01, 0x01, 0x00, 0x01}, 4},
        {{0x01, 0x08}, 2},
        {{0x01, 0x00, 0x08, 0x00, 0x01}, 5}, // bit 3 no longer counts once waiting for bit 0
    };
    VideoInfo.SnowCheck = true;
    for (const auto& c : cases) {
        testpc::SetStatusSequence(c.status);
        const long before = testpc::PortReads();
        PutChars(1, 1, "x");
        EXPECT_EQ(testpc::PortReads() - before, c.reads) << testing::PrintToString(c.status);
    }
}

// The slow path of the copies moves the same bytes as the block copies.
TEST_F(ScreenTest, CopiesUnderSnowCheckMoveTheSameCells) {
    const Grid before = GridNow();
    std::uint8_t plain[320], waited[320];
    CopyFromVideo(41, 7, plain, 160);
    VideoInfo.SnowCheck = true;
    CopyFromVideo(41, 7, waited, 160);
    EXPECT_TRUE(std::equal(plain, plain + 320, waited));

    CopyToVideo(plain, 1, 20, 160);
    const Grid slow = GridNow();
    std::copy(before.begin(), before.end(), VideoGrid);
    VideoInfo.SnowCheck = false;
    CopyToVideo(plain, 1, 20, 160);
    EXPECT_EQ(GridNow(), slow);
}

} // namespace
} // namespace kelva
