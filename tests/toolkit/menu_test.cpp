#include "toolkit/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid_test_support.h"
#include "platform/pc/text_console.h"
#include "platform/pc/video_grid.h"
#include "platform/testing/test_pc.h"
#include "toolkit/field_editor.h"
#include "toolkit/key_wait.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace kelva {
namespace {

using namespace testpc::keys;
using testpc::Text;

using gridtest::GridNow;
using gridtest::RowChars;

std::vector<int> helpCalls;
long idleCalls = 0;
void RecordHelp(std::uint16_t entry) {
    helpCalls.push_back(entry);
}
void CountIdle() {
    ++idleCalls;
}

const std::vector<std::string> SetupList = {"| Program Info ", "| System ", "| Edit   ",
                                            "| Quit   "};

// Bar "File" with two items, "Edit" without, "Help" with two.
const std::vector<std::string> ItemList = {"|File", "Open",  "Save as", "|Edit",
                                           "|Help", "About", "Quit"};

class MenuTest : public gridtest::ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        InitInput();
        InitMenu();
        helpCalls.clear();
        idleCalls = 0;
        Menu.MenuHelpHook = RecordHelp;
        Menu.IdleHook = CountIdle;
    }

    // A background the shadow's darkening and restoring can be seen on.
    void PaintBackground() {
        for (int row = 2; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column)
                PutText(column, row, static_cast<std::uint8_t>(0x10 + (column + row) % 16),
                        std::string(1, static_cast<char>('a' + (column * 7 + row) % 26)));
    }

    void Keys(const std::vector<testpc::Key>& script) { testpc::QueueScript(script, 1); }

    std::uint16_t Run(const std::vector<std::string>& list, int start) {
        return RunMenu(list.data(), static_cast<std::uint16_t>(list.size()),
                       static_cast<std::uint16_t>(start));
    }
};

TEST_F(MenuTest, SetupListDrawsItsBarAndOpensNoBox) {
    FillBlock(1, 1, 80, 1, 5, 0, '.');
    Keys({Enter});
    EXPECT_EQ(Run(SetupList, 1), 1);

    EXPECT_EQ(RowChars(14, 1, 14), " Program Info ");
    EXPECT_EQ(RowChars(31, 1, 8), " System ");
    EXPECT_EQ(RowChars(42, 1, 8), " Edit   ");
    EXPECT_EQ(RowChars(53, 1, 8), " Quit   ");
    for (int c = 14; c < 28; ++c)
        EXPECT_EQ(ReadAttr(c, 1), 0x30) << c;
    for (int c : {31, 38, 42, 49, 53, 60})
        EXPECT_EQ(ReadAttr(c, 1), 0x07) << c;
    // The cells around and between the labels are left alone.
    for (int c : {13, 28, 29, 30, 39, 41, 50, 52, 61, 80})
        EXPECT_EQ(RowChars(c, 1, 1), ".") << c;
    EXPECT_EQ(Windows.WindowCount, 0);
    EXPECT_EQ(helpCalls, std::vector<int>{1});
}

struct KeyCase {
    const char* name;
    std::vector<testpc::Key> keys;
    int start;
    int result;
    std::vector<int> help;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class SetupMenuKeyTest : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SetupMenuKeyTest, KeysMoveTheHighlightAndEndTheMenu) {
    const KeyCase& c = GetParam();
    Keys(c.keys);
    EXPECT_EQ(Run(SetupList, c.start), c.result);
    EXPECT_EQ(helpCalls, c.help);
    EXPECT_EQ(testpc::KeysLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SetupMenuKeyTest,
    ::testing::Values(
        KeyCase{"Enter", {Enter}, 1, 1, {1}}, KeyCase{"Esc", {Esc}, 1, 0, {1}},
        KeyCase{"RightThenEnter", {Right, Enter}, 1, 2, {1, 2}},
        KeyCase{"LeftWrapsToTheLast", {Left, Enter}, 1, 4, {1, 4}},
        KeyCase{"RightWrapsToTheFirst", {Right, Enter}, 4, 1, {4, 1}},
        KeyCase{"EscAfterMoving", {Right, Right, Esc}, 1, 0, {1, 2, 3}},
        KeyCase{"ItemKeysWithoutItems", {Up, Down, PgUp, PgDn, Enter}, 2, 2, {2, 2, 2, 2, 2}},
        KeyCase{"UnknownKeyAsksForHelpAgain", {Text("z"), F1, Enter}, 3, 3, {3, 3, 3}},
        KeyCase{"CapitalMIsRight", {Text("M"), Enter}, 1, 2, {1, 2}},
        KeyCase{"CapitalKIsLeft", {Text("K"), Enter}, 1, 4, {1, 4}},
        KeyCase{"LowerCaseMIsNothing", {Text("m"), Enter}, 1, 1, {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, RightMovesTheHighlightToTheNextLabel) {
    Keys({Right, Enter});
    Run(SetupList, 1);
    EXPECT_EQ(ReadAttr(14, 1), 0x07);
    EXPECT_EQ(ReadAttr(31, 1), 0x30);
    EXPECT_EQ(ReadAttr(38, 1), 0x30);
}

// Only what changed is drawn: the help hook scribbles on one cell before the first key
// wait only, so the scribble lasts as long as that cell is not redrawn.
gridtest::Cell scribbleCell;
void ScribbleOnce(std::uint16_t entry) {
    if (helpCalls.empty()) PutText(scribbleCell.first, scribbleCell.second, 0x4F, "#");
    helpCalls.push_back(entry);
}

TEST_F(MenuTest, AKeyThatChangesNothingRedrawsNothing) {
    Menu.MenuHelpHook = ScribbleOnce;
    scribbleCell = {20, 1};
    Keys({Text("z"), Enter});
    Run(SetupList, 1);
    EXPECT_EQ(RowChars(20, 1, 1), "#");
}

TEST_F(MenuTest, AKeyThatChangesNoItemRedrawsNoItem) {
    Menu.MenuHelpHook = ScribbleOnce;
    scribbleCell = {31, 3};
    Keys({Text("z"), Enter});
    Run(ItemList, 1);
    EXPECT_EQ(RowChars(30, 3, 4), "O#en");

    helpCalls.clear();
    Keys({Down, Enter});
    Run(ItemList, 1);
    EXPECT_EQ(RowChars(30, 3, 4), "Open");
}

TEST_F(MenuTest, AChangeOfBarRedrawsTheBar) {
    Menu.MenuHelpHook = ScribbleOnce;
    scribbleCell = {20, 1};
    Keys({Right, Enter});
    Run(SetupList, 1);
    EXPECT_EQ(RowChars(14, 1, 14), " Program Info ");
    EXPECT_EQ(ReadAttr(20, 1), 0x07);
}

TEST_F(MenuTest, TheMenuWaitsWithTheIdleHookOnlyNotTheIdleClock) {
    testpc::SetClockStepPerPoll(100); // a second a poll: the idle clock would be out
    gridtest::PaintGrid();
    const gridtest::Grid before = GridNow();
    testpc::QueueScript({Enter}, 300);
    Run(SetupList, 1);
    EXPECT_EQ(idleCalls, 300);
    for (const auto& [column, row] : gridtest::ChangedCells(before))
        EXPECT_EQ(row, 1) << column; // the bar only
}

// Nothing is due in the menu, so each pass sleeps a quarter of a second: four wake-ups
// a second however long it waits, and the key that comes still ends the wait.
TEST_F(MenuTest, AnIdleMenuSleepsAQuarterSecondAPass) {
    testpc::QueueScript({Enter}, 40);
    Run(SetupList, 1);
    EXPECT_EQ(idleCalls, 40);
    EXPECT_EQ(testpc::KeyWaits(),
              std::vector<unsigned>(40, static_cast<unsigned>(IdlePass.count())));
    EXPECT_EQ(IdlePass, std::chrono::milliseconds(250));
}

// The File box of ItemList: bar labels start at column 29 ("File"), 36 and 43; the box
// spans columns 29-37 ("Save as" is 7 wide) and rows 2-5.
constexpr int BoxLeft = 29, BoxRight = 37, BoxTop = 2, BoxBottom = 5;

bool InBox(int c, int r) {
    return c >= BoxLeft && c <= BoxRight && r >= BoxTop && r <= BoxBottom;
}
bool InShadow(int c, int r) {
    return ((c == BoxRight + 1 || c == BoxRight + 2) && r > BoxTop && r <= BoxBottom) ||
           (r == BoxBottom + 1 && c >= BoxLeft + 2 && c <= BoxRight + 2);
}

class MenuBoxTest : public MenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuBoxTest, ABarWithItemsOpensItsBoxWithShadow) {
    const bool mono = GetParam();
    if (mono) {
        testpc::SetVideoMode(7);
        InitVideo();
        InitMenu();
        Menu.MenuHelpHook = RecordHelp;
    }
    PaintBackground();
    const gridtest::Grid before = GridNow();
    Keys({Enter});
    EXPECT_EQ(Run(ItemList, 1), 2);
    EXPECT_EQ(helpCalls, std::vector<int>{2});

    EXPECT_EQ(RowChars(29, 1, 4), "File");
    EXPECT_EQ(ReadAttr(29, 1), 0x30);
    EXPECT_EQ(RowChars(36, 1, 4), "Edit");
    EXPECT_EQ(RowChars(43, 1, 4), "Help");

    // FrameType 4 in light cyan on black.
    const std::string top = "\xd5" + std::string(7, '\xcd') + "\xb8";
    const std::string bottom = "\xd4" + std::string(7, '\xcd') + "\xbe";
    EXPECT_EQ(RowChars(BoxLeft, BoxTop, 9), top);
    EXPECT_EQ(RowChars(BoxLeft, BoxBottom, 9), bottom);
    EXPECT_EQ(RowChars(BoxLeft, 3, 1), "\xb3");
    EXPECT_EQ(RowChars(BoxRight, 4, 1), "\xb3");
    EXPECT_EQ(ReadAttr(BoxLeft, BoxTop), 0x0B);
    EXPECT_EQ(ReadAttr(BoxRight, 4), 0x0B);

    // Items unpadded: the highlight covers "Open" only.
    const std::uint8_t highlight = mono ? 0x70 : 0x71;
    EXPECT_EQ(RowChars(30, 3, 7), "Open   ");
    EXPECT_EQ(RowChars(30, 4, 7), "Save as");
    for (int c = 30; c < 34; ++c)
        EXPECT_EQ(ReadAttr(c, 3), highlight);
    EXPECT_EQ(ReadAttr(34, 3), 0x0B);
    EXPECT_EQ(ReadAttr(30, 4), 0x07);

    // The shadow darkens the cells beside and under the box and keeps their characters.
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            const int at = CellOffset(c, r);
            if (InShadow(c, r)) {
                EXPECT_EQ(VideoGrid[at], before[at]) << c << "," << r;
                EXPECT_EQ(VideoGrid[at + 1], 0x08) << c << "," << r;
            } else if (!InBox(c, r) && r > 1) {
                EXPECT_EQ(VideoGrid[at + 1], before[at + 1]) << c << "," << r;
            }
        }
    // The box stays open until the next RunMenu.
    EXPECT_EQ(Windows.WindowCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuBoxTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Mono" : "Color"; });

TEST_F(MenuTest, TheNextRunMenuClosesTheBoxAndRestoresTheShadowedColors) {
    PaintBackground();
    PutText(BoxRight + 1, 3, 0x9E, "b"); // a blinking cell under the shadow
    const gridtest::Grid before = GridNow();
    Keys({Enter});
    Run(ItemList, 1);
    PutChars(BoxRight + 2, 4, "Z"); // a character changed under the shadow meanwhile

    Keys({Enter});
    EXPECT_EQ(Run(ItemList, 4), 4); // Edit has no items
    EXPECT_EQ(Windows.WindowCount, 0);
    for (int r = 2; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            const int at = CellOffset(c, r);
            if (c == BoxRight + 1 && r == 3) {
                EXPECT_EQ(VideoGrid[at + 1], 0x1E); // the blink bit is not restored
            } else if (c == BoxRight + 2 && r == 4) {
                EXPECT_EQ(VideoGrid[at], 'Z');
                EXPECT_EQ(VideoGrid[at + 1], before[at + 1]);
            } else {
                EXPECT_EQ(VideoGrid[at], before[at]) << c << "," << r;
                EXPECT_EQ(VideoGrid[at + 1], before[at + 1]) << c << "," << r;
            }
        }
}

TEST_F(MenuTest, MovingToABarWithoutItemsClosesTheBox) {
    PaintBackground();
    const gridtest::Grid before = GridNow();
    Keys({Right, Enter});
    EXPECT_EQ(Run(ItemList, 1), 4);
    EXPECT_EQ(Windows.WindowCount, 0);
    EXPECT_TRUE(std::equal(before.begin() + RowBytes, before.end(), VideoGrid + RowBytes));
}

TEST_F(MenuTest, ItemKeysMoveTheHighlightInTheBox) {
    Keys({Down}); // Down to Save as
    Keys({Enter});
    EXPECT_EQ(Run(ItemList, 1), 3);
    EXPECT_EQ(helpCalls, (std::vector<int>{2, 3}));
    EXPECT_EQ(ReadAttr(30, 3), 0x07);
    EXPECT_EQ(ReadAttr(30, 4), 0x71);
    EXPECT_EQ(ReadAttr(36, 4), 0x71);
}

struct ItemKeyCase {
    const char* name;
    std::vector<testpc::Key> keys;
    int start;
    int result;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ItemKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class ItemMenuKeyTest : public MenuTest, public ::testing::WithParamInterface<ItemKeyCase> {};

TEST_P(ItemMenuKeyTest, ReturnsTheHighlightedItem) {
    const ItemKeyCase& c = GetParam();
    Keys(c.keys);
    EXPECT_EQ(Run(ItemList, c.start), c.result);
    ASSERT_FALSE(helpCalls.empty());
    EXPECT_EQ(helpCalls.back(), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ItemMenuKeyTest,
    ::testing::Values(ItemKeyCase{"DownWrapsToTheFirst", {Down, Down, Enter}, 1, 2},
                      ItemKeyCase{"UpWrapsToTheLast", {Up, Enter}, 1, 3},
                      ItemKeyCase{"PgDnToTheLast", {PgDn, Enter}, 2, 3},
                      ItemKeyCase{"PgUpToTheFirst", {PgUp, Enter}, 3, 2},
                      ItemKeyCase{"RightStartsAtTheFirstItem", {Right, Right, Enter}, 3, 6},
                      ItemKeyCase{"LeftWrapsToTheLastBar", {Left, Enter}, 3, 6},
                      ItemKeyCase{"CapitalPIsDown", {Text("P"), Enter}, 1, 3},
                      ItemKeyCase{"CapitalHIsUp", {Text("H"), Enter}, 1, 3},
                      ItemKeyCase{"CapitalQIsPgDn", {Text("Q"), Enter}, 5, 7},
                      ItemKeyCase{"CapitalIIsPgUp", {Text("I"), Enter}, 7, 6},
                      // Start rules: an item, a bar with items, a bar without, outside.
                      ItemKeyCase{"StartOnAnItem", {Enter}, 3, 3},
                      ItemKeyCase{"StartOnABarWithItems", {Enter}, 5, 6},
                      ItemKeyCase{"StartOnABarWithout", {Enter}, 4, 4},
                      ItemKeyCase{"StartZero", {Enter}, 0, 7},
                      ItemKeyCase{"StartPastTheEnd", {Enter}, 8, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, AStartOnAnItemHighlightsItAndItsBar) {
    Keys({Enter});
    Run(ItemList, 7);
    EXPECT_EQ(ReadAttr(43, 1), 0x30); // Help
    EXPECT_EQ(ReadAttr(29, 1), 0x07);
    EXPECT_EQ(RowChars(44, 4, 4), "Quit");
    EXPECT_EQ(ReadAttr(44, 4), 0x71);
    EXPECT_EQ(ReadAttr(44, 3), 0x07);
}

// A box that would reach past column 80 is moved left so that its right frame stands in
// column 79; the items move with it and the right shadow covers column 80 only.
TEST_F(MenuTest, AWideBoxMovesLeftToColumn79) {
    const std::vector<std::string> list = {"|Alpha", "|Omega", std::string(50, 'x')};
    PaintBackground();
    const gridtest::Grid before = GridNow();
    Keys({Enter});
    EXPECT_EQ(Run(list, 3), 3);
    EXPECT_EQ(RowChars(39, 1, 5), "Omega"); // the label stays put
    EXPECT_EQ(ReadAttr(39, 1), 0x30);
    EXPECT_EQ(RowChars(28, 2, 1), "\xd5");
    EXPECT_EQ(RowChars(79, 2, 1), "\xb8");
    EXPECT_EQ(RowChars(79, 4, 1), "\xbe");
    EXPECT_EQ(RowChars(29, 3, 50), std::string(50, 'x'));
    EXPECT_EQ(ReadAttr(29, 3), 0x71);
    for (int r = 3; r <= 4; ++r) {
        EXPECT_EQ(ReadAttr(80, r), 0x08);
        EXPECT_EQ(ReadChar(80, r), before[CellOffset(80, r)]);
        EXPECT_EQ(ReadAttr(1, r + 1), before[CellOffset(1, r + 1) + 1]); // no wrap
    }
    EXPECT_EQ(ReadAttr(80, 2), before[CellOffset(80, 2) + 1]);
    for (int c = 30; c <= 80; ++c)
        EXPECT_EQ(ReadAttr(c, 5), 0x08) << c;
    EXPECT_EQ(ReadAttr(29, 5), before[CellOffset(29, 5) + 1]);
    EXPECT_EQ(ReadAttr(1, 6), before[CellOffset(1, 6) + 1]);
}

TEST_F(MenuTest, ABoxEndingInColumn80HasNoRightShadow) {
    const std::vector<std::string> list = {"|Alpha", "|Omega", std::string(40, 'y')};
    PaintBackground();
    const gridtest::Grid before = GridNow();
    Keys({Enter});
    Run(list, 3);
    EXPECT_EQ(RowChars(39, 2, 1), "\xd5"); // not moved
    EXPECT_EQ(RowChars(80, 2, 1), "\xb8");
    for (int r = 2; r <= 6; ++r)
        EXPECT_EQ(ReadAttr(1, r), before[CellOffset(1, r) + 1]) << r;
    for (int c = 41; c <= 80; ++c)
        EXPECT_EQ(ReadAttr(c, 5), 0x08) << c;
    EXPECT_EQ(ReadAttr(40, 5), before[CellOffset(40, 5) + 1]);

    // Closing restores what the bottom shadow darkened.
    Keys({Enter});
    Run(list, 1);
    EXPECT_TRUE(std::equal(before.begin() + RowBytes, before.end(), VideoGrid + RowBytes));
}

TEST_F(MenuTest, ABoxReachingRow25HasNoBottomShadow) {
    std::vector<std::string> list = {"|Many"};
    for (int i = 1; i <= 22; ++i)
        list.push_back("item " + std::to_string(i));
    PaintBackground();
    const gridtest::Grid before = GridNow();
    Keys({Enter});
    EXPECT_EQ(Run(list, 1), 2);
    // Bar at (79 - 6) / 2 = 36; the box spans columns 36-44 and rows 2-25.
    EXPECT_EQ(RowChars(36, 25, 1), "\xd4");
    EXPECT_EQ(RowChars(44, 25, 1), "\xbe");
    for (int r = 3; r <= 25; ++r) {
        EXPECT_EQ(ReadAttr(45, r), 0x08) << r;
        EXPECT_EQ(ReadAttr(46, r), 0x08) << r;
    }
    EXPECT_EQ(ReadAttr(45, 2), before[CellOffset(45, 2) + 1]);
    EXPECT_EQ(ReadAttr(47, 25), before[CellOffset(47, 25) + 1]);
    EXPECT_EQ(RowChars(37, 24, 7), "item 22");
}

// Bar layout: x from (79 - total) / 2, column 2 when that is below 1, and one column
// less between labels once the total passes 79.
struct LayoutCase {
    const char* name;
    std::vector<int> lengths; // lengths of the bar entries, "|" included
    std::vector<int> columns; // where their labels start
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class BarLayoutTest : public MenuTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BarLayoutTest, LabelsStartWhereTheTotalPutsThem) {
    const LayoutCase& c = GetParam();
    std::vector<std::string> list;
    for (std::size_t i = 0; i < c.lengths.size(); ++i)
        list.push_back("|" + std::string(c.lengths[i] - 1, static_cast<char>('A' + i)));
    FillBlock(1, 1, 80, 1, 5, 0, '.');
    Keys({Enter});
    Run(list, 1);
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
        EXPECT_EQ(ReadChar(c.columns[i], 1), 'A' + i) << i;
        if (c.columns[i] > 1) {
            EXPECT_EQ(ReadChar(c.columns[i] - 1, 1), '.') << i;
        }
        EXPECT_EQ(ReadAttr(c.columns[i], 1), i == 0 ? 0x30 : 0x07) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Totals, BarLayoutTest,
                         ::testing::Values(LayoutCase{"Total77", {24, 24, 23}, {1, 27, 53}},
                                           LayoutCase{"Total78", {24, 24, 24}, {2, 28, 54}},
                                           LayoutCase{"Total79", {25, 24, 24}, {2, 29, 55}},
                                           LayoutCase{"Total80", {18, 18, 18, 18}, {2, 21, 40, 59}},
                                           LayoutCase{"Total50", {15, 9, 9, 9}, {14, 31, 42, 53}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuQueryTest, ListQueriesWalkTheList) {
    const std::vector<std::string>& l = ItemList;
    const auto n = static_cast<std::uint16_t>(l.size());
    EXPECT_EQ(MenuEntry(l.data(), n, 2), "Open");
    EXPECT_EQ(MenuEntry(l.data(), n, 0), "");
    EXPECT_EQ(MenuEntry(l.data(), n, 8), "");
    EXPECT_EQ(BarCount(l.data(), n), 3);
    EXPECT_EQ(BarEntryIndex(l.data(), n, 1), 1);
    EXPECT_EQ(BarEntryIndex(l.data(), n, 3), 5);
    EXPECT_EQ(BarEntryIndex(l.data(), n, 4), 7);
    EXPECT_EQ(BarOfEntry(l.data(), n, 3), 1);
    EXPECT_EQ(BarOfEntry(l.data(), n, 4), 2);
    EXPECT_EQ(BarOfEntry(l.data(), n, 9), 3);
    EXPECT_EQ(ItemOfEntry(l.data(), n, 1), 0);
    EXPECT_EQ(ItemOfEntry(l.data(), n, 3), 2);
    EXPECT_EQ(ItemOfEntry(l.data(), n, 7), 2);
    EXPECT_EQ(ItemOfEntry(l.data(), n, 0), 2);
    EXPECT_EQ(ItemCount(l.data(), n, 1), 2);
    EXPECT_EQ(ItemCount(l.data(), n, 2), 0);
    EXPECT_EQ(ItemCount(l.data(), n, 3), 2);
    EXPECT_EQ(ItemWidth(l.data(), n, 1), 7);
    EXPECT_EQ(ItemWidth(l.data(), n, 2), 0);
}

TEST(MenuInitTest, SetsTheFieldVariablesHidesTheCursorAndClosesTheBoxes) {
    testpc::Reset();
    InitVideo();
    Input.InsertMode = true;
    Input.FieldStatus = 0;
    Menu.MenuBoxes[3].open = true;
    InitMenu();
    EXPECT_FALSE(Input.InsertMode);
    EXPECT_EQ(Input.FieldStatus, 2);
    ASSERT_FALSE(testpc::CursorShapes().empty());
    EXPECT_EQ(testpc::CursorShapes().back(), (std::pair<std::uint8_t, std::uint8_t>{22, 0}));
    for (const MenuBox& box : Menu.MenuBoxes)
        EXPECT_FALSE(box.open);
    EXPECT_EQ(Menu.HighlightFg, 1);
    EXPECT_EQ(Menu.HighlightBg, 7);
    Menu.MenuHelpHook(1);
    Menu.IdleHook();
}

} // namespace
} // namespace kelva
