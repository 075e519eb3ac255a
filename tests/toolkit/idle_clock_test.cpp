#include "toolkit/idle_clock.h"

#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "platform/testing/test_pc.h"

namespace kelva {
namespace {

using namespace gridtest;

TEST(CurrentTimeTextTest, SelectedPartsAsPairsOfDigitsJoinedByColons) {
    testpc::Reset();
    testpc::SetClock({9, 5, 3, 7});
    const struct {
        bool h, m, s, c;
        const char* text;
    } cases[] = {
        {true, true, true, true, "09:05:03:07"}, {true, true, true, false, "09:05:03"},
        {true, true, false, false, "09:05"},     {true, false, false, false, "09"},
        {false, true, true, false, "05:03"},     {false, false, true, true, "03:07"},
        {true, false, false, true, "09:07"},     {false, false, false, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurrentTimeText(c.h, c.m, c.s, c.c), c.text) << c.text;
    EXPECT_EQ(TimeString(), "09:05:03");

    testpc::SetClock({23, 59, 59, 99});
    EXPECT_EQ(CurrentTimeText(true, true, true, true), "23:59:59:99");
}

// The cells of the clock (15 on 7) and of the dimmed copies (7 on 0); the painted screen
// holds neither attribute.
std::vector<Cell> CellsWithAttr(std::uint8_t attr) {
    std::vector<Cell> cells;
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column)
            if (ReadAttr(column, row) == attr) cells.push_back({column, row});
    return cells;
}

std::string TextOf(const std::vector<Cell>& cells) {
    std::string text;
    for (const auto& [column, row] : cells)
        text += static_cast<char>(ReadChar(column, row));
    return text;
}

// The clock's cells must be 8 in a row, all on the screen line where the clock starts.
void ExpectClockInOneRow(const std::vector<Cell>& clock) {
    ASSERT_EQ(clock.size(), 8u);
    for (std::size_t i = 1; i < clock.size(); ++i) {
        ASSERT_EQ(clock[i].second, clock[0].second);
        ASSERT_EQ(clock[i].first, clock[0].first + static_cast<int>(i));
    }
}

class IdleClockTest : public PaintedScreenTest {
  protected:
    void SetUp() override {
        PaintedScreenTest::SetUp();
        SetTime(12 * 3600 * 100 + 50); // half a second into 12:00:00
        IdleClockStart();
    }
    // The clock in hundredths since midnight.
    void SetTime(long hundredths) {
        now = hundredths;
        testpc::SetClock({static_cast<int>(now / 360000), static_cast<int>(now / 6000 % 60),
                          static_cast<int>(now / 100 % 60), static_cast<int>(now % 100)});
    }
    void NextSecond() { SetTime(now + 100); }
    long now = 0;
};

TEST_F(IdleClockTest, NothingShowsBeforeThe121stChangeOfTheSeconds) {
    const Grid before = GridNow();
    for (int change = 1; change <= 120; ++change) {
        NextSecond();
        for (int pass = 0; pass < 3; ++pass)
            IdleClockTick(120);
    }
    EXPECT_EQ(GridNow(), before);

    NextSecond();
    IdleClockTick(120);
    const std::string time = TimeString();
    const std::vector<Cell> clock = CellsWithAttr(0x7F);
    ExpectClockInOneRow(clock);
    EXPECT_EQ(TextOf(clock), time);
    // The place chosen at the start gets the dimmed time; no cell is blanked yet.
    const std::vector<Cell> dimmed = CellsWithAttr(0x07);
    ExpectClockInOneRow(dimmed);
    EXPECT_EQ(TextOf(dimmed), time);
    EXPECT_EQ(ChangedCells(before).size(), 16u);
    EXPECT_TRUE(CellsWithAttr(0x00).empty());
}

TEST_F(IdleClockTest, ActiveClockBlanksACellEveryPassAndMovesEverySecond) {
    for (int change = 1; change <= 3; ++change) {
        NextSecond();
        IdleClockTick(2);
    }
    const std::vector<Cell> clock = CellsWithAttr(0x7F);
    ExpectClockInOneRow(clock);
    const Grid shown = GridNow();

    IdleClockTick(2); // same second: one blank, the clock redrawn where it stands
    std::set<Cell> changed = ChangedCells(shown);
    ASSERT_EQ(changed.size(), 1u);
    const auto [column, row] = *changed.begin();
    EXPECT_EQ(ReadChar(column, row), ' ');
    EXPECT_EQ(ReadAttr(column, row), 0x00);
    EXPECT_EQ(CellsWithAttr(0x7F), clock);

    NextSecond();
    IdleClockTick(2);
    const std::string time = TimeString();
    for (const auto& [c, r] : clock) { // the old place keeps the time of the change, dimmed
        EXPECT_EQ(ReadAttr(c, r), 0x07);
        EXPECT_EQ(ReadChar(c, r), time[c - clock[0].first]);
    }
    const std::vector<Cell> moved = CellsWithAttr(0x7F);
    ExpectClockInOneRow(moved);
    EXPECT_EQ(TextOf(moved), time);
}

// A jump of several seconds between ticks is one change.
TEST_F(IdleClockTest, CountsChangesOfTheSecondsNotSeconds) {
    const Grid before = GridNow();
    for (int change = 1; change <= 2; ++change) {
        SetTime(now + 1000);
        IdleClockTick(2);
        IdleClockTick(2);
    }
    EXPECT_EQ(GridNow(), before);
    SetTime(now + 1000);
    IdleClockTick(2);
    EXPECT_EQ(CellsWithAttr(0x7F).size(), 8u);
}

TEST_F(IdleClockTest, StartingAgainRestartsTheDelay) {
    for (int change = 1; change <= 2; ++change) {
        NextSecond();
        IdleClockTick(1);
    }
    ASSERT_EQ(CellsWithAttr(0x7F).size(), 8u);
    PaintGrid();
    const Grid before = GridNow();
    IdleClockStart();
    NextSecond();
    IdleClockTick(1);
    IdleClockTick(1);
    EXPECT_EQ(GridNow(), before);
}

// Over a long idle time: the clock always fits in its row, its places reach every edge
// of their range, and the blanking reaches every cell of the screen.
TEST_F(IdleClockTest, EveryPlaceLiesInsideTheScreen) {
    std::set<int> clockColumns, clockRows;
    std::vector<bool> blanked(ScreenColumns * ScreenRows, false);
    NextSecond();
    IdleClockTick(0);
    for (int second = 0; second < 1500; ++second) {
        NextSecond();
        for (int pass = 0; pass < 30; ++pass) {
            IdleClockTick(0);
            const std::vector<Cell> clock = CellsWithAttr(0x7F);
            ExpectClockInOneRow(clock);
            if (HasFatalFailure()) return;
            clockColumns.insert(clock[0].first);
            clockRows.insert(clock[0].second);
            for (int cell = 0; cell < ScreenColumns * ScreenRows; ++cell)
                if (VideoGrid[cell * 2] == ' ' && VideoGrid[cell * 2 + 1] == 0x00)
                    blanked[cell] = true;
        }
    }
    EXPECT_EQ(*clockColumns.begin(), 1);
    EXPECT_EQ(*clockColumns.rbegin(), 72);
    EXPECT_EQ(*clockRows.begin(), 1);
    EXPECT_EQ(*clockRows.rbegin(), 25);
    EXPECT_EQ(std::count(blanked.begin(), blanked.end(), false), 0);
}

} // namespace
} // namespace kelva
