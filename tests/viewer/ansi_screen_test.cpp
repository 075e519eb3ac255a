// The callers' ANSI interpreter: bytes in, cells and cursor out.
#include "viewer/ansi_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kelva {
namespace {

const std::string E = "\x1B";

// `count` cells from (column, row) on.
struct Cell {
    int column;
    int row;
    std::uint8_t ch;
    std::uint8_t attr;
    int count = 1;
};

struct Case {
    const char* name;
    std::string bytes;
    int column; // the cursor afterwards
    int row;
    std::vector<Cell> cells; // cells that must hold this; all others are blanks in `blank`
    std::uint8_t blank = 0x07;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::unique_ptr<AnsiScreen> NewScreen() {
    auto screen = std::make_unique<AnsiScreen>();
    ResetAnsiScreen(*screen);
    return screen;
}

// Feeds every byte, going on after each stop of the board.
void FeedAll(AnsiScreen& screen, std::string_view bytes) {
    while (!bytes.empty()) {
        const AnsiFeedResult fed = FeedAnsi(screen, bytes);
        ASSERT_GT(fed.used, 0u);
        ASSERT_LE(fed.used, bytes.size());
        bytes.remove_prefix(fed.used);
    }
}

std::string Repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

std::string At(int row, int column) {
    return E + "[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

const Case Cases[] = {
    {"PlainText", "AB", 3, 1, {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}}},
    {"CarriageReturnGoesToColumnOne", "AB\rC", 2, 1, {{1, 1, 'C', 0x07}, {2, 1, 'B', 0x07}}},
    {"LineFeedOnlyGoesDown", "A\nB", 3, 2, {{1, 1, 'A', 0x07}, {2, 2, 'B', 0x07}}},
    {"BackspaceStepsBackWithoutErasing", "AB\bC", 3, 1, {{1, 1, 'A', 0x07}, {2, 1, 'C', 0x07}}},
    {"BackspaceStopsAtColumnOne", "\b\bA", 2, 1, {{1, 1, 'A', 0x07}}},
    {"TabGoesToTheNextStopOfEight",
     "A\tB\tC",
     18,
     1,
     {{1, 1, 'A', 0x07}, {9, 1, 'B', 0x07}, {17, 1, 'C', 0x07}}},
    {"TabStopsAtColumnEighty", At(1, 78) + "\tX", 1, 2, {{80, 1, 'X', 0x07}}},
    // A DOS console moves on as soon as column 80 is written, not at the next character.
    {"ColumnEightyMovesToTheNextRow",
     Repeat('x', 79) + "Y",
     1,
     2,
     {{1, 1, 'x', 0x07, 79}, {80, 1, 'Y', 0x07}}},
    {"TextGoesOnInTheNextRow",
     Repeat('x', 79) + "YZ",
     2,
     2,
     {{1, 1, 'x', 0x07, 79}, {80, 1, 'Y', 0x07}, {1, 2, 'Z', 0x07}}},
    {"WrapOffKeepsWritingColumnEighty",
     E + "[?7l" + Repeat('x', 79) + "YZ",
     80,
     1,
     {{1, 1, 'x', 0x07, 79}, {80, 1, 'Z', 0x07}}},
    {"WrapOnAgain",
     E + "[?7l" + E + "[?7h" + Repeat('x', 79) + "Y",
     1,
     2,
     {{1, 1, 'x', 0x07, 79}, {80, 1, 'Y', 0x07}}},
    // ANSI.SYS's own form of the wrap switch: 81 characters stay on the row.
    {"AnsiSysWrapOff",
     E + "[=7l" + Repeat('x', 80) + "Y",
     80,
     1,
     {{1, 1, 'x', 0x07, 79}, {80, 1, 'Y', 0x07}}},
    {"AnsiSysWrapOnAgain",
     E + "[=7l" + E + "[=7h" + Repeat('x', 79) + "YZ",
     2,
     2,
     {{1, 1, 'x', 0x07, 79}, {80, 1, 'Y', 0x07}, {1, 2, 'Z', 0x07}}},
    {"LineFeedOnRowTwentyFiveScrolls",
     At(1, 1) + "T" + At(2, 1) + "S" + At(25, 1) + "A\nB",
     3,
     25,
     {{1, 1, 'S', 0x07}, {1, 24, 'A', 0x07}, {2, 25, 'B', 0x07}}},
    {"ColumnEightyOfRowTwentyFiveScrolls", At(25, 80) + "Z", 1, 25, {{80, 24, 'Z', 0x07}}},
    {"CursorPosition", At(5, 10) + "X", 11, 5, {{10, 5, 'X', 0x07}}},
    {"CursorPositionWithF", E + "[7;3fX", 4, 7, {{3, 7, 'X', 0x07}}},
    {"CursorPositionDefaultsToHome",
     "ab" + E + "[HX",
     2,
     1,
     {{1, 1, 'X', 0x07}, {2, 1, 'b', 0x07}}},
    {"CursorPositionRowOnly", E + "[5HX", 2, 5, {{1, 5, 'X', 0x07}}},
    {"CursorPositionColumnOnly", E + "[;5HX", 6, 1, {{5, 1, 'X', 0x07}}},
    {"CursorPositionZeroIsOne", E + "[0;0HX", 2, 1, {{1, 1, 'X', 0x07}}},
    {"CursorUp", At(10, 10) + E + "[3AX", 11, 7, {{10, 7, 'X', 0x07}}},
    {"CursorDown", At(10, 10) + E + "[BX", 11, 11, {{10, 11, 'X', 0x07}}},
    {"CursorForward", At(10, 10) + E + "[0CX", 12, 10, {{11, 10, 'X', 0x07}}},
    {"CursorBack", At(10, 10) + E + "[4DX", 7, 10, {{6, 10, 'X', 0x07}}},
    {"MovesStopAtTheTopLeft", At(3, 3) + E + "[9999A" + E + "[99D", 1, 1, {}},
    {"MovesStopAtTheBottomRightWithoutScrolling",
     "T" + E + "[9999B" + E + "[9999C",
     80,
     25,
     {{1, 1, 'T', 0x07}}},
    {"HugePositionIsTheLastRow", E + "[999999999;0H", 1, 25, {}},
    {"SaveAndRestoreTheCursor",
     At(4, 6) + E + "[s" + At(20, 1) + "A" + E + "[uB",
     7,
     4,
     {{1, 20, 'A', 0x07}, {6, 4, 'B', 0x07}}},
    {"EraseDisplayFromTheCursor",
     "ab" + At(2, 1) + "cd" + At(1, 2) + E + "[J",
     2,
     1,
     {{1, 1, 'a', 0x07}}},
    {"EraseDisplayUpToTheCursor",
     "ab" + At(2, 1) + "cd" + At(2, 1) + E + "[1J",
     1,
     2,
     {{2, 2, 'd', 0x07}}},
    {"EraseDisplayAllHomesTheCursor", At(9, 9) + "x" + E + "[2J", 1, 1, {}},
    {"EraseDisplayTakesTheBackground", E + "[44m" + E + "[2J", 1, 1, {}, 0x17},
    {"EraseLineFromTheCursor",
     "abc" + At(2, 1) + "d" + At(1, 2) + E + "[K",
     2,
     1,
     {{1, 1, 'a', 0x07}, {1, 2, 'd', 0x07}}},
    {"EraseLineUpToTheCursor", "abc" + At(1, 2) + E + "[1K", 2, 1, {{3, 1, 'c', 0x07}}},
    {"EraseLineAll", "abc" + At(2, 1) + "d" + At(1, 2) + E + "[2K", 2, 1, {{1, 2, 'd', 0x07}}},
    // Colours: ANSI's numbers in PC order (31 red is PC 4, 34 blue is PC 1).
    {"BrightRedOnGray", E + "[1;31;47mX", 2, 1, {{1, 1, 'X', 0x7C}}},
    {"BlueOnGray", E + "[0;34;47mX", 2, 1, {{1, 1, 'X', 0x71}}},
    {"DarkGray", E + "[1;30mX", 2, 1, {{1, 1, 'X', 0x08}}},
    {"BrightOffAgain", E + "[1;33m" + E + "[22mX", 2, 1, {{1, 1, 'X', 0x06}}},
    {"Blink", E + "[5;32mX" + E + "[25mY", 3, 1, {{1, 1, 'X', 0x82}, {2, 1, 'Y', 0x02}}},
    {"ResetByAnEmptyList", E + "[1;5;31;44m" + E + "[mX", 2, 1, {{1, 1, 'X', 0x07}}},
    {"DefaultColors",
     E + "[33;45m" + E + "[39mX" + E + "[49mY",
     3,
     1,
     {{1, 1, 'X', 0x57}, {2, 1, 'Y', 0x07}}},
    {"Reverse", E + "[7mX" + E + "[27mY", 3, 1, {{1, 1, 'X', 0x70}, {2, 1, 'Y', 0x07}}},
    // A bright foreground becomes a dark background; the brightness stays in front.
    {"ReverseOfBrightRedOnBlue", E + "[1;31;44;7mX", 2, 1, {{1, 1, 'X', 0x49}}},
    {"ConcealedTakesTheBackground", E + "[1;31;44;8mX", 2, 1, {{1, 1, 'X', 0x11}}},
    {"UnknownAttributeIsIgnored", E + "[31;4;3;38mX", 2, 1, {{1, 1, 'X', 0x04}}},
    // The board's own control bytes.
    {"PageMarkShowsNothing",
     "A\x05"
     "B",
     3,
     1,
     {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}}},
    {"BellShowsNothing", "A\aB", 3, 1, {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}}},
    {"FormFeedClearsAndHomes",
     At(5, 5) + "x" + E +
         "[41m\x0C"
         "A",
     2,
     1,
     {{1, 1, 'A', 0x47}},
     0x47},
    {"WaitBytesShowNothing",
     "A\x01"
     "B\x17"
     "C",
     4,
     1,
     {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}, {3, 1, 'C', 0x07}}},
    {"OtherControlBytesAreGlyphs",
     std::string("\x00\x02\x03\x0B\x1A\x1F\x7F", 7),
     8,
     1,
     {{1, 1, 0x00, 0x07},
      {2, 1, 0x02, 0x07},
      {3, 1, 0x03, 0x07},
      {4, 1, 0x0B, 0x07},
      {5, 1, 0x1A, 0x07},
      {6, 1, 0x1F, 0x07},
      {7, 1, 0x7F, 0x07}}},
    {"HighBytesAreGlyphs",
     "\xDA\xC4\xBF",
     4,
     1,
     {{1, 1, 0xDA, 0x07}, {2, 1, 0xC4, 0x07}, {3, 1, 0xBF, 0x07}}},
    // Sequences we do not show are read to their end and skipped.
    {"UnknownFinalIsSkipped", E + "[6nX", 2, 1, {{1, 1, 'X', 0x07}}},
    {"PrivateSequenceIsSkipped", E + "[?25lX", 2, 1, {{1, 1, 'X', 0x07}}},
    {"IntermediateByteIsSkipped", E + "[1 qX", 2, 1, {{1, 1, 'X', 0x07}}},
    {"OtherPrivateMarkersAreSkipped",
     E + "[>7l" + E + "[<7l" + E + "[>1mX" + Repeat('x', 78) + "Y",
     1,
     2,
     {{1, 1, 'X', 0x07}, {2, 1, 'x', 0x07, 78}, {80, 1, 'Y', 0x07}}},
    {"TwoByteEscapeIsSkipped", E + "7X", 2, 1, {{1, 1, 'X', 0x07}}},
    {"CharacterSetEscapeIsSkipped", E + "(BX", 2, 1, {{1, 1, 'X', 0x07}}},
    {"EscapeEscapeStartsAgain", E + E + "[31mX", 2, 1, {{1, 1, 'X', 0x04}}},
    // A control byte inside a sequence drops the sequence and acts as itself.
    {"LineEndCutsASequence", "A" + E + "[31\r\nX", 2, 2, {{1, 1, 'A', 0x07}, {1, 2, 'X', 0x07}}},
    {"ControlAfterEscape", E + "\rX", 2, 1, {{1, 1, 'X', 0x07}}},
    {"EscapeAtTheEndIsPending", "A" + E, 2, 1, {{1, 1, 'A', 0x07}}},
    {"ThousandParameters",
     [] {
         std::string s = E + "[";
         for (int i = 0; i < 1000; ++i)
             s += "1;";
         return s + "31mX";
     }(),
     2,
     1,
     {{1, 1, 'X', 0x0F}}},
};

class AnsiScreenCase : public ::testing::TestWithParam<Case> {};

TEST_P(AnsiScreenCase, CellsAndCursor) {
    const Case& c = GetParam();
    auto screen = NewScreen();
    FeedAll(*screen, c.bytes);
    EXPECT_EQ(screen->column, c.column);
    EXPECT_EQ(screen->row, c.row);
    std::uint8_t expected[ScreenBytes];
    for (int i = 0; i < ScreenBytes; i += 2) {
        expected[i] = ' ';
        expected[i + 1] = c.blank;
    }
    for (const Cell& cell : c.cells) {
        for (int i = 0; i < cell.count; ++i) {
            expected[CellOffset(cell.column, cell.row) + 2 * i] = cell.ch;
            expected[CellOffset(cell.column, cell.row) + 2 * i + 1] = cell.attr;
        }
    }
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const int at = CellOffset(column, row);
            if (screen->cells[at] != expected[at] || screen->cells[at + 1] != expected[at + 1]) {
                ADD_FAILURE() << "cell " << column << "," << row << ": got char "
                              << int(screen->cells[at]) << " attr " << std::hex
                              << int(screen->cells[at + 1]) << ", want char " << std::dec
                              << int(expected[at]) << " attr " << std::hex << int(expected[at + 1]);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, AnsiScreenCase, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stops: where the board waits or clears, FeedAnsi hands back after that byte.
struct StopCase {
    const char* name;
    std::string bytes;
    std::size_t used;
    BoardStop stop;
};

const StopCase StopCases[] = {
    {"NoStop", "abc" + E + "[2", 6, BoardStop::None},
    {"WaitForReturn",
     "ab\x01"
     "cd",
     3, BoardStop::WaitEnter},
    {"WaitOneSecond",
     "10\x17"
     "09",
     3, BoardStop::WaitSecond},
    {"FormFeed",
     "ab\x0C"
     "cd",
     3, BoardStop::Cleared},
    {"EraseAll", "ab" + E + "[2Jcd", 6, BoardStop::Cleared},
    {"EraseBelowIsNoClear", "ab" + E + "[J" + E + "[0J" + E + "[1J", 13, BoardStop::None},
    {"PageMarkIsNoStop", "\x05\x05", 2, BoardStop::None},
};

class AnsiStopCase : public ::testing::TestWithParam<StopCase> {};

TEST_P(AnsiStopCase, StopsAfterTheByte) {
    const StopCase& c = GetParam();
    auto screen = NewScreen();
    const AnsiFeedResult fed = FeedAnsi(*screen, c.bytes);
    EXPECT_EQ(fed.used, c.used);
    EXPECT_EQ(fed.stop, c.stop);
}

INSTANTIATE_TEST_SUITE_P(Bytes, AnsiStopCase, ::testing::ValuesIn(StopCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnsiScreen, AClearKeepsTheScreenItReplaced) {
    for (const std::string& clear : {std::string("\x0C"), E + "[2J"}) {
        auto screen = NewScreen();
        const std::string bytes = At(3, 4) + E + "[1;33;44mHi" + clear;
        const AnsiFeedResult fed = FeedAnsi(*screen, bytes);
        ASSERT_EQ(fed.stop, BoardStop::Cleared);
        EXPECT_EQ(screen->beforeClear[CellOffset(4, 3)], 'H');
        EXPECT_EQ(screen->beforeClear[CellOffset(5, 3) + 1], 0x1E);
        EXPECT_EQ(screen->cells[CellOffset(4, 3)], ' ');
        EXPECT_EQ(screen->cells[CellOffset(4, 3) + 1], 0x1E);
    }
}

// Clears in a row: each time the screen before the clear is the one shown just before it,
// whether it was drawn on, blanked in another colour or already blank; a screen of blanks
// on black that nothing was drawn on is known to be blank.
TEST(AnsiScreen, EveryClearKeepsTheScreenJustBeforeIt) {
    auto screen = NewScreen();
    auto shown = std::make_unique<std::uint8_t[]>(ScreenBytes);
    const struct {
        std::string bytes; // fed before the clear
        bool blank;
    } steps[] = {
        {"", true},
        {"", true},
        {"Hi", false},
        {"", true},
        {E + "[44m", true},
        {"", false},
        {"", false},
        {E + "[0mX", false},
        {E + "[3;3H", true},
        {"\r\n", true},
        {"", true},
        {"\x0c", true},
        {E + "[1;31mY", false},
        {"", true},
    };
    for (const auto& step : steps) {
        FeedAll(*screen, step.bytes);
        std::memcpy(shown.get(), screen->cells, ScreenBytes);
        const AnsiFeedResult fed = FeedAnsi(*screen, "\x0c");
        ASSERT_EQ(fed.stop, BoardStop::Cleared);
        EXPECT_EQ(std::memcmp(screen->beforeClear, shown.get(), ScreenBytes), 0) << step.bytes;
        EXPECT_EQ(screen->beforeClearBlank, step.blank) << step.bytes;
        EXPECT_EQ(AnsiChar(*screen, 1, 1), ' ');
        EXPECT_EQ(AnsiAttr(*screen, 1, 1), screen->attribute);
    }
}

TEST(AnsiScreen, ASequenceSplitBetweenFeedsReadsAsOne) {
    const std::string bytes = "a" + E + "[1;31;44mX" + E + "[5;10HY";
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        auto whole = NewScreen();
        auto split = NewScreen();
        FeedAll(*whole, bytes);
        FeedAll(*split, std::string_view(bytes).substr(0, cut));
        FeedAll(*split, std::string_view(bytes).substr(cut));
        EXPECT_EQ(std::memcmp(whole->cells, split->cells, ScreenBytes), 0) << "cut at " << cut;
        EXPECT_EQ(split->column, 11) << "cut at " << cut;
        EXPECT_EQ(split->row, 5) << "cut at " << cut;
    }
}

// Ten megabytes without a line end: each row in turn, scrolling all the way.
TEST(AnsiScreen, TenMegabytesWithoutALineEndStayInTheGrid) {
    auto screen = NewScreen();
    std::string chunk(64 * 1024, 'x');
    for (std::size_t i = 0; i < chunk.size(); i += 97)
        chunk[i] = '0' + static_cast<char>(i % 10);
    std::size_t total = 0;
    while (total < 10u * 1024 * 1024) {
        FeedAll(*screen, chunk);
        total += chunk.size();
        ASSERT_GE(screen->column, 1);
        ASSERT_LE(screen->column, ScreenColumns);
        ASSERT_GE(screen->row, 1);
        ASSERT_LE(screen->row, ScreenRows);
    }
    EXPECT_EQ(screen->row, ScreenRows);
    // The last row written is the one above the cursor's blank row or the cursor's own.
    const std::size_t lastColumn = total % ScreenColumns;
    EXPECT_EQ(screen->column, static_cast<int>(lastColumn) + 1);
}

} // namespace
} // namespace kelva
