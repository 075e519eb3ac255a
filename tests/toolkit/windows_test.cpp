#include "toolkit/windows.h"

#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "platform/pc/text_console.h"
#include "platform/testing/test_pc.h"
#include "toolkit/screen.h"

namespace kelva {
namespace {

using namespace gridtest;

class WindowsTest : public PaintedScreenTest {};

// After CloseWindow, the cells that came back from the window's save: every other cell
// keeps the repainted pattern laid over the screen while the window was open.
std::set<Cell> RestoredByClose() {
    RepaintGrid();
    const Grid repainted = GridNow();
    CloseWindow();
    return ChangedCells(repainted);
}

TEST_F(WindowsTest, DoubleFrameWindowIsDrawnAndRestoredExactly) {
    const Grid before = GridNow();
    OpenWindow(10, 7, 71, 20, 11, 0, 2);
    EXPECT_EQ(Windows.WindowCount, 1);
    EXPECT_EQ(ChangedCells(before), Rectangle(10, 7, 71, 20));
    EXPECT_EQ(ReadChar(10, 7), 201);
    EXPECT_EQ(ReadChar(71, 7), 187);
    EXPECT_EQ(ReadChar(10, 20), 200);
    EXPECT_EQ(ReadChar(71, 20), 188);
    EXPECT_EQ(RowChars(11, 7, 60), std::string(60, '\xcd'));
    EXPECT_EQ(RowChars(11, 20, 60), std::string(60, '\xcd'));
    for (int row = 8; row <= 19; ++row) {
        EXPECT_EQ(ReadChar(10, row), 186) << row;
        EXPECT_EQ(ReadChar(71, row), 186) << row;
        EXPECT_EQ(RowChars(11, row, 60), std::string(60, ' ')) << row;
    }
    for (const auto& [column, row] : Rectangle(10, 7, 71, 20))
        ASSERT_EQ(ReadAttr(column, row), 0x0B) << column << "," << row;

    CloseWindow();
    EXPECT_EQ(Windows.WindowCount, 0);
    EXPECT_EQ(GridNow(), before);
    EXPECT_EQ(testpc::MemoryInUse(), 0u);
}

TEST_F(WindowsTest, ShadowedWindowSavesAndDimsItsShadow) {
    const Grid before = GridNow();
    OpenWindow(10, 5, 30, 12, 15, 1, 7);
    std::set<Cell> shadow = Rectangle(8, 6, 9, 13);
    shadow.merge(Rectangle(10, 13, 28, 13));
    for (const auto& [column, row] : shadow) {
        EXPECT_EQ(ReadAttr(column, row), 0x07) << column << "," << row;
        EXPECT_EQ(ReadChar(column, row), CharIn(before, column, row));
    }
    std::set<Cell> drawn = Rectangle(10, 5, 30, 12);
    drawn.merge(std::set<Cell>(shadow));
    EXPECT_EQ(ChangedCells(before), drawn); // so (8, 5), (9, 5), (29, 13), (30, 13) stay
    EXPECT_EQ(ReadChar(10, 5), 201);
    EXPECT_EQ(ReadChar(30, 12), 188);
    EXPECT_EQ(ReadAttr(20, 8), 0x1F);

    EXPECT_EQ(RestoredByClose(), Rectangle(8, 5, 30, 13));
}

TEST_F(WindowsTest, ShadowOnlyWhereItFits) {
    const struct {
        int left, top, right, bottom;
        bool shadowed;
    } cases[] = {
        {2, 5, 20, 12, false},
        {10, 15, 30, 25, false},
        {3, 5, 20, 12, true},
        {10, 15, 30, 24, true},
    };
    for (const auto& c : cases) {
        PaintGrid();
        const Grid before = GridNow();
        OpenWindow(c.left, c.top, c.right, c.bottom, 15, 1, 7);
        const std::set<Cell> box = Rectangle(c.left, c.top, c.right, c.bottom);
        const std::set<Cell> saved =
            c.shadowed ? Rectangle(c.left - 2, c.top, c.right, c.bottom + 1) : box;
        EXPECT_EQ(ChangedCells(before).size() > box.size(), c.shadowed)
            << c.left << "," << c.bottom;
        EXPECT_EQ(RestoredByClose(), saved) << c.left << "," << c.bottom;
    }
}

struct FrameCase {
    std::uint8_t type;
    std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

TEST_F(WindowsTest, EveryFrameTypeDrawsItsCharacters) {
    const FrameCase cases[] = {
        {0, 32, 32, 32, 32, 32, 32},         {5, 32, 32, 32, 32, 32, 32},
        {1, 218, 191, 192, 217, 196, 179},   {6, 218, 191, 192, 217, 196, 179},
        {2, 201, 187, 200, 188, 205, 186},   {7, 201, 187, 200, 188, 205, 186},
        {3, 214, 183, 211, 189, 196, 186},   {8, 214, 183, 211, 189, 196, 186},
        {4, 213, 184, 212, 190, 205, 179},   {9, 213, 184, 212, 190, 205, 179},
        {10, 10, 10, 10, 10, 10, 10},        {42, 42, 42, 42, 42, 42, 42},
        {255, 255, 255, 255, 255, 255, 255},
    };
    for (const FrameCase& c : cases) {
        PaintGrid();
        OpenWindow(20, 5, 40, 10, 14, 4, c.type);
        const int type = c.type;
        EXPECT_EQ(ReadChar(20, 5), c.topLeft) << type;
        EXPECT_EQ(ReadChar(40, 5), c.topRight) << type;
        EXPECT_EQ(ReadChar(20, 10), c.bottomLeft) << type;
        EXPECT_EQ(ReadChar(40, 10), c.bottomRight) << type;
        EXPECT_EQ(RowChars(21, 5, 19), std::string(19, static_cast<char>(c.horizontal))) << type;
        EXPECT_EQ(RowChars(21, 10, 19), std::string(19, static_cast<char>(c.horizontal))) << type;
        for (int row = 6; row <= 9; ++row) {
            EXPECT_EQ(ReadChar(20, row), c.vertical) << type;
            EXPECT_EQ(ReadChar(40, row), c.vertical) << type;
            EXPECT_EQ(RowChars(21, row, 19), std::string(19, ' ')) << type;
        }
        for (const auto& [column, row] : Rectangle(20, 5, 40, 10))
            ASSERT_EQ(ReadAttr(column, row), 0x4E) << type << ": " << column << "," << row;
        CloseWindow();
    }
}

TEST_F(WindowsTest, NarrowAndFlatBoxesHaveOnlyTheirEdges) {
    const Grid before = GridNow();
    DrawFrame(5, 5, 6, 8, 15, 1, 1); // two columns wide
    EXPECT_EQ(ChangedCells(before), Rectangle(5, 5, 6, 8));
    EXPECT_EQ(RowChars(5, 5, 2), "\xda\xbf");
    EXPECT_EQ(RowChars(5, 6, 2), "\xb3\xb3");
    EXPECT_EQ(RowChars(5, 8, 2), "\xc0\xd9");

    const Grid wide = GridNow();
    DrawFrame(20, 5, 25, 6, 15, 1, 1); // two rows tall
    EXPECT_EQ(ChangedCells(wide), Rectangle(20, 5, 25, 6));
    EXPECT_EQ(RowChars(20, 5, 6), "\xda\xc4\xc4\xc4\xc4\xbf");
    EXPECT_EQ(RowChars(20, 6, 6), "\xc0\xc4\xc4\xc4\xc4\xd9");
}

TEST_F(WindowsTest, OverlappingWindowsCloseBackToTheFirstScreen) {
    const Grid before = GridNow();
    OpenWindow(5, 3, 40, 15, 15, 1, 2);
    const Grid withA = GridNow();
    OpenWindow(30, 10, 70, 22, 14, 4, 1);
    WriteAt(35, 12, 15, 4, "inside B");
    CloseWindow();
    EXPECT_EQ(GridNow(), withA);
    CloseWindow();
    EXPECT_EQ(GridNow(), before);
    EXPECT_EQ(Windows.WindowCount, 0);
}

TEST_F(WindowsTest, CloseWithNoWindowChangesNothing) {
    const Grid before = GridNow();
    CloseWindow();
    EXPECT_EQ(GridNow(), before);
    EXPECT_EQ(Windows.WindowCount, 0);
}

// The cells the failure line covers: the message at the cursor's row in the console's
// colour, nothing else, and the cursor on the next line.
void ExpectConsoleLine(const Grid& before, int row, const std::string& message) {
    EXPECT_EQ(RowChars(1, row, static_cast<int>(message.size())), message);
    EXPECT_EQ(ReadAttr(1, row), 0x0A);
    EXPECT_EQ(ChangedCells(before), Rectangle(1, row, static_cast<int>(message.size()), row));
    EXPECT_EQ(ConsoleWhereX(), 1);
    EXPECT_EQ(ConsoleWhereY(), row + 1);
}

TEST_F(WindowsTest, EleventhWindowRingsAndSaysTheStackIsFull) {
    std::vector<Grid> screens;
    for (int i = 0; i < MaxWindows; ++i) {
        screens.push_back(GridNow());
        OpenWindow(1 + 3 * i, 2 + i, 30 + 3 * i, 12 + i, 15, i % 8, 1);
    }
    const Grid ten = GridNow();
    const std::size_t memory = testpc::MemoryInUse();
    ConsoleSetTextAttr(0x0A);
    ConsoleGotoXY(1, 23);
    OpenWindow(40, 5, 60, 10, 15, 1, 2);
    EXPECT_EQ(Windows.WindowCount, 10);
    EXPECT_EQ(testpc::Bells(), 1);
    EXPECT_EQ(testpc::MemoryInUse(), memory);
    ExpectConsoleLine(ten, 23, "max windows exceeded");

    std::copy(ten.begin(), ten.end(), VideoGrid);
    CloseWindow(); // the tenth
    EXPECT_EQ(Windows.WindowCount, 9);
    EXPECT_EQ(GridNow(), screens[9]);
}

// Short of memory for the record: BEL and the message. Short only for the cells (the
// budget holds a record): the record goes back and the message has no BEL.
TEST_F(WindowsTest, ShortMemoryLeavesAMessageAndNothingElse) {
    const struct {
        std::size_t budget;
        int bells;
    } cases[] = {{0, 1}, {62 * 14 * 2 - 1, 0}};
    for (const auto& c : cases) {
        testpc::Reset();
        PaintGrid();
        testpc::SetMemoryBudget(c.budget);
        ConsoleSetTextAttr(0x0A);
        ConsoleGotoXY(1, 10);
        const Grid before = GridNow();
        OpenWindow(10, 7, 71, 20, 11, 0, 2);
        EXPECT_EQ(Windows.WindowCount, 0);
        EXPECT_EQ(testpc::Bells(), c.bells) << c.budget;
        EXPECT_EQ(testpc::MemoryInUse(), 0u) << c.budget;
        ExpectConsoleLine(before, 10, "no memory available");

        const Grid after = GridNow();
        CloseWindow(); // the caller's close finds no window
        EXPECT_EQ(GridNow(), after);
    }
}

TEST_F(WindowsTest, SaveAndRestoreScreenBringBackCellsAndCursor) {
    const Grid before = GridNow();
    ConsoleGotoXY(33, 17);
    SaveScreen(1);
    EXPECT_EQ(Windows.SavedCursor.column, 33);
    EXPECT_EQ(Windows.SavedCursor.row, 17);
    FillBlock(1, 1, 80, 25, 0, 0, ' ');
    ConsoleGotoXY(2, 2);
    RestoreScreen(1);
    EXPECT_EQ(GridNow(), before);
    EXPECT_EQ(ConsoleWhereX(), 33);
    EXPECT_EQ(ConsoleWhereY(), 17);
    EXPECT_EQ(testpc::MemoryInUse(), 0u); // the slot is empty again

    FillBlock(1, 1, 80, 25, 0, 0, ' ');
    const Grid blank = GridNow();
    RestoreScreen(1); // an empty slot gives nothing back
    EXPECT_EQ(GridNow(), blank);
}

TEST_F(WindowsTest, AllSlotsShareOneSavedCursor) {
    const Grid first = GridNow();
    ConsoleGotoXY(5, 5);
    SaveScreen(1);
    WriteAt(1, 1, 15, 4, "between the saves");
    ConsoleGotoXY(20, 10);
    SaveScreen(2);
    ConsoleGotoXY(70, 25);
    RestoreScreen(1);
    EXPECT_EQ(GridNow(), first);
    EXPECT_EQ(ConsoleWhereX(), 20);
    EXPECT_EQ(ConsoleWhereY(), 10);
}

TEST_F(WindowsTest, SavingIntoAFullSlotReplacesItsCopy) {
    SaveScreen(3);
    WriteAt(1, 1, 15, 4, "second");
    const Grid second = GridNow();
    SaveScreen(3);
    WriteAt(1, 1, 15, 4, "third!");
    RestoreScreen(3);
    EXPECT_EQ(GridNow(), second);
    EXPECT_EQ(testpc::MemoryInUse(), 0u);
}

TEST_F(WindowsTest, InitWindowsForgetsWindowsAndSlotsWithoutDrawing) {
    OpenWindow(5, 3, 40, 15, 15, 1, 2);
    OpenWindow(30, 10, 70, 22, 14, 4, 7);
    SaveScreen(1);
    const Grid now = GridNow();
    InitWindows();
    EXPECT_EQ(Windows.WindowCount, 0);
    EXPECT_EQ(testpc::MemoryInUse(), 0u);
    EXPECT_EQ(GridNow(), now);
    const Grid after = GridNow();
    CloseWindow();
    RestoreScreen(1);
    EXPECT_EQ(GridNow(), after);
}

TEST(SaveScreenDeathTest, NoMemoryForTheCopyEndsTheProgram) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    testpc::Reset();
    InitWindows();
    testpc::SetMemoryBudget(3999);
    EXPECT_EXIT(SaveScreen(1), testing::ExitedWithCode(203), "Runtime error 203 at SaveScreen\\.");
}

} // namespace
} // namespace kelva
