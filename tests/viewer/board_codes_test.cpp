// The boards' own codes in front of the ANSI interpreter: colours, events, codes split
// between reads, and the end of the file at byte 26.
#include "viewer/board_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "screens/sauce.h"

namespace kelva {
namespace {

const std::string E = "\x1B";
const std::string A = "\x01"; // Synchronet's Ctrl-A

const BoardProfile& Profile(Board board) {
    for (const BoardProfile& p : BoardProfiles)
        if (p.board == board) return p;
    return DefaultBoard;
}

struct Stop {
    BoardStop stop;
    int milliseconds;
    bool operator==(const Stop&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Stop& s) {
    return out << "stop " << static_cast<int>(s.stop) << " of " << s.milliseconds << " ms";
}

struct Fed {
    std::unique_ptr<AnsiScreen> screen = std::make_unique<AnsiScreen>();
    std::vector<Stop> stops;
    std::vector<std::string> beforeClears; // the first row of each screen cleared
};

std::string FirstRow(const std::uint8_t* cells) {
    std::string row;
    for (int column = 1; column <= ScreenColumns; ++column)
        row.push_back(static_cast<char>(cells[CellOffset(column, 1)]));
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// Feeds the pieces in turn, going on after every stop, and ends the file.
Fed FeedPieces(const BoardProfile& profile, const std::vector<std::string_view>& pieces) {
    Fed fed;
    ResetAnsiScreen(*fed.screen);
    BoardReader reader = StartBoardReader(profile);
    for (std::string_view bytes : pieces) {
        while (!bytes.empty()) {
            const BoardFeedResult result = FeedBoard(reader, *fed.screen, bytes);
            EXPECT_LE(result.used, bytes.size());
            EXPECT_TRUE(result.used > 0 || result.stop != BoardStop::None);
            if (result.stop != BoardStop::None)
                fed.stops.push_back({result.stop, result.milliseconds});
            if (result.stop == BoardStop::Cleared)
                fed.beforeClears.push_back(FirstRow(fed.screen->beforeClear));
            bytes.remove_prefix(result.used);
        }
    }
    FinishBoard(reader, *fed.screen);
    return fed;
}

Fed FeedAll(const BoardProfile& profile, std::string_view bytes) {
    return FeedPieces(profile, {bytes});
}

// A cell of row 1: character and attribute.
struct Cell {
    std::uint8_t ch;
    std::uint8_t attr;
};

struct ColorCase {
    const char* name;
    Board board;
    std::string bytes;
    std::vector<Cell> cells; // row 1 from column 1 on
};

void PrintTo(const ColorCase& c, std::ostream* out) {
    *out << c.name;
}

// The attributes by hand: blink 80h, background << 4, bright 08h, foreground in the PC's
// order (1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey).
const ColorCase ColorCases[] = {
    // Synchronet: a letter replaces the foreground and keeps bright, background, blink.
    {"SyncRed", Board::Synchronet, A + "RX", {{'X', 0x04}}},
    {"SyncLowerCase", Board::Synchronet, A + "rX", {{'X', 0x04}}},
    {"SyncLettersInOrder",
     Board::Synchronet,
     A + "Ka" + A + "Rb" + A + "Gc" + A + "Yd" + A + "Be" + A + "Mf" + A + "Cg" + A + "Wh",
     {{'a', 0x00},
      {'b', 0x04},
      {'c', 0x02},
      {'d', 0x06},
      {'e', 0x01},
      {'f', 0x05},
      {'g', 0x03},
      {'h', 0x07}}},
    {"SyncHighThenLetter", Board::Synchronet, A + "H" + A + "YX", {{'X', 0x0E}}},
    {"SyncLetterThenHigh", Board::Synchronet, A + "Y" + A + "HX", {{'X', 0x0E}}},
    {"SyncDigitsAreBackgroundsInTheLettersOrder",
     Board::Synchronet,
     A + "1a" + A + "3b" + A + "4c" + A + "7d" + A + "0e",
     {{'a', 0x47}, {'b', 0x67}, {'c', 0x17}, {'d', 0x77}, {'e', 0x07}}},
    {"SyncDigitKeepsForegroundAndHigh",
     Board::Synchronet,
     A + "H" + A + "R" + A + "4X",
     {{'X', 0x1C}}},
    {"SyncBlinkStaysThroughColours",
     Board::Synchronet,
     A + "I" + A + "R" + A + "2X",
     {{'X', 0xA4}}},
    {"SyncNormal", Board::Synchronet, A + "H" + A + "I" + A + "4" + A + "NX", {{'X', 0x07}}},
    {"SyncNormalAlsoEndsAnsiColours", Board::Synchronet, E + "[1;31;7m" + A + "NX", {{'X', 0x07}}},
    {"SyncOtherCodeIsText", Board::Synchronet, A + "QX", {{0x01, 0x07}, {'Q', 0x07}, {'X', 0x07}}},
    {"SyncCtrlABeforeEscapeLeavesTheSequence",
     Board::Synchronet,
     A + E + "[31mX",
     {{0x01, 0x07}, {'X', 0x04}}},
    {"SyncNoCodeInsideASequence",
     Board::Synchronet,
     E + "[" + A + "RX",
     {{0x01, 0x07}, {'R', 0x07}, {'X', 0x07}}},
    {"SyncPipesAreText", Board::Synchronet, "|14", {{'|', 0x07}, {'1', 0x07}, {'4', 0x07}}},
    // Mystic: the foreground alone, or the background alone.
    {"MysticDark", Board::Mystic, "|04X", {{'X', 0x04}}},
    {"MysticBright", Board::Mystic, "|14X", {{'X', 0x0E}}},
    {"MysticBlack", Board::Mystic, "|00X", {{'X', 0x00}}},
    {"MysticBackground", Board::Mystic, "|20X", {{'X', 0x47}}},
    {"MysticBackgroundsInOrder",
     Board::Mystic,
     "|16a|17b|22c|23d",
     {{'a', 0x07}, {'b', 0x17}, {'c', 0x67}, {'d', 0x77}}},
    {"MysticBothWays", Board::Mystic, "|14|20X|20|11Y", {{'X', 0x4E}, {'Y', 0x4B}}},
    {"MysticBrightKeepsTheBlink", Board::Mystic, E + "[5m|14X", {{'X', 0x8E}}},
    {"MysticDarkAfterBrightLosesTheBlink", Board::Mystic, E + "[5m|17|14|04X", {{'X', 0x14}}},
    {"MysticDarkAfterDarkKeepsTheBlink", Board::Mystic, E + "[5m|04X", {{'X', 0x84}}},
    {"MysticPastTwentyThreeIsText",
     Board::Mystic,
     "|24X",
     {{'|', 0x07}, {'2', 0x07}, {'4', 0x07}, {'X', 0x07}}},
    {"MysticOneDigitIsText", Board::Mystic, "|4X", {{'|', 0x07}, {'4', 0x07}, {'X', 0x07}}},
    {"MysticOtherCodeIsText", Board::Mystic, "|UN", {{'|', 0x07}, {'U', 0x07}, {'N', 0x07}}},
    {"MysticNoCodeInsideASequence",
     Board::Mystic,
     E + "[|14X",
     {{'1', 0x07}, {'4', 0x07}, {'X', 0x07}}},
    // WWIV: the foreground keeps background and blink; the background ends the blink.
    {"WwivDark", Board::Wwiv, "|04X", {{'X', 0x04}}},
    {"WwivBright", Board::Wwiv, "|14X", {{'X', 0x0E}}},
    {"WwivOneDigit", Board::Wwiv, "|4X", {{'X', 0x04}}},
    {"WwivBackground", Board::Wwiv, "|14|20X", {{'X', 0x4E}}},
    {"WwivDarkAfterBrightKeepsTheBlink", Board::Wwiv, E + "[5m|14|04X", {{'X', 0x84}}},
    {"WwivBackgroundEndsTheBlink", Board::Wwiv, E + "[5m|17X", {{'X', 0x17}}},
    {"WwivPastTwentyThreeIsText",
     Board::Wwiv,
     "|24X",
     {{'|', 0x07}, {'2', 0x07}, {'4', 0x07}, {'X', 0x07}}},
    {"WwivUserColourIsText", Board::Wwiv, "|#5", {{'|', 0x07}, {'#', 0x07}, {'5', 0x07}}},
    // PCBoard: background then foreground, both hexadecimal; 8-F backgrounds blink.
    {"PcbWhiteOnBlue", Board::PcBoard, "@X1FX", {{'X', 0x1F}}},
    {"PcbLowerCaseDigits", Board::PcBoard, "@X1fX", {{'X', 0x1F}}},
    {"PcbBlinkingBackground", Board::PcBoard, "@XC7X", {{'X', 0xC7}}},
    {"PcbDarkGray", Board::PcBoard, "@X08X", {{'X', 0x08}}},
    {"PcbReplacesTheWholeAttribute", Board::PcBoard, E + "[1;5;7;33m@X12X", {{'X', 0x12}}},
    {"PcbSaveAndRestore", Board::PcBoard, "@X1E@X00@X4Fa@XFFb", {{'a', 0x4F}, {'b', 0x1E}}},
    {"PcbNotHexIsText",
     Board::PcBoard,
     "@XG1",
     {{'@', 0x07}, {'X', 0x07}, {'G', 0x07}, {'1', 0x07}}},
    {"PcbPipesAreText", Board::PcBoard, "|14", {{'|', 0x07}, {'1', 0x07}, {'4', 0x07}}},
    // The boards that pass text on: every code is text.
    {"AnsiPipeIsText", Board::Ansi, "|14", {{'|', 0x07}, {'1', 0x07}, {'4', 0x07}}},
    {"AnsiAtXIsText", Board::Ansi, "@X1F", {{'@', 0x07}, {'X', 0x07}, {'1', 0x07}, {'F', 0x07}}},
    {"AnsiCtrlAIsAGlyph", Board::Ansi, A + "R", {{0x01, 0x07}, {'R', 0x07}}},
    {"RaPipeIsText", Board::Ra, "|14", {{'|', 0x07}, {'1', 0x07}, {'4', 0x07}}},
};

class BoardColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(BoardColorTest, CellsOfTheFirstRow) {
    const ColorCase& c = GetParam();
    const Fed fed = FeedAll(Profile(c.board), c.bytes);
    EXPECT_TRUE(fed.stops.empty());
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
        const int at = CellOffset(static_cast<int>(i) + 1, 1);
        EXPECT_EQ(fed.screen->cells[at], c.cells[i].ch) << "column " << i + 1;
        EXPECT_EQ(fed.screen->cells[at + 1], c.cells[i].attr) << "column " << i + 1;
    }
    // Nothing else was drawn.
    const int next = CellOffset(static_cast<int>(c.cells.size()) + 1, 1);
    EXPECT_EQ(fed.screen->cells[next], ' ');
}

INSTANTIATE_TEST_SUITE_P(Codes, BoardColorTest, ::testing::ValuesIn(ColorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The events of every profile as the table spells them: page marks show nothing, the
// clear clears, the wait for Return stops, the one-second wait adds up to a second.
TEST(BoardEventsTest, EveryProfileReadsItsOwnEvents) {
    for (const BoardProfile& p : BoardProfiles) {
        SCOPED_TRACE(p.name);
        const Fed marks =
            FeedAll(p, std::string(p.fileStart) + "A" + std::string(p.pageStart) + "B");
        EXPECT_TRUE(marks.stops.empty());
        EXPECT_EQ(FirstRow(marks.screen->cells), "AB");

        const Fed cleared = FeedAll(p, "A" + std::string(p.clear) + "B");
        ASSERT_EQ(cleared.stops, (std::vector<Stop>{{BoardStop::Cleared, 0}}));
        EXPECT_EQ(cleared.beforeClears, std::vector<std::string>{"A"});
        EXPECT_EQ(FirstRow(cleared.screen->cells), "B");

        const Fed waited = FeedAll(p, "A" + std::string(p.waitReturn) + "B");
        if (p.waitReturn.empty()) {
            EXPECT_TRUE(waited.stops.empty());
        } else {
            EXPECT_EQ(waited.stops, (std::vector<Stop>{{BoardStop::WaitEnter, 0}}));
        }
        EXPECT_EQ(FirstRow(waited.screen->cells), "AB");

        const Fed second = FeedAll(p, "A" + std::string(p.second) + "B");
        int total = 0;
        for (const Stop& stop : second.stops) {
            EXPECT_EQ(stop.stop, BoardStop::WaitSecond);
            total += stop.milliseconds;
        }
        EXPECT_EQ(total, p.second.empty() ? 0 : 1000);
        EXPECT_EQ(FirstRow(second.screen->cells), "AB");
    }
}

struct EventCase {
    const char* name;
    Board board;
    std::string bytes;
    std::vector<Stop> stops;
    std::string firstRow; // afterwards
};

void PrintTo(const EventCase& c, std::ostream* out) {
    *out << c.name;
}

const Stop Clear = {BoardStop::Cleared, 0};
const Stop Enter = {BoardStop::WaitEnter, 0};
Stop Wait(int milliseconds) {
    return {BoardStop::WaitSecond, milliseconds};
}

const EventCase EventCases[] = {
    // The default: the four single bytes, as always.
    {"RaBytes",
     Board::Ra,
     "a\x05"
     "b\x01\x17\x0c"
     "c",
     {Enter, Wait(1000), Clear},
     "c"},
    // Synchronet.
    {"SyncHalfSeconds", Board::Synchronet, A + ";" + A + ";", {Wait(500), Wait(500)}, ""},
    {"SyncOtherWaits", Board::Synchronet, A + "," + A + ".", {Wait(100), Wait(2000)}, ""},
    {"SyncDelayInTenths", Board::Synchronet, "@DELAY:25@", {Wait(2500)}, ""},
    {"SyncClearInLowerCase", Board::Synchronet, "a" + A + "lb", {Clear}, "b"},
    {"SyncPauseOffShowsNothing", Board::Synchronet, "a@POFF@b", {}, "ab"},
    {"SyncOtherAtCodeIsText", Board::Synchronet, "@PON@", {}, "@PON@"},
    {"SyncRawBytes",
     Board::Synchronet,
     "a\x05\x17\x0c"
     "b",
     {Clear},
     "b"},
    // Mystic.
    {"MysticEvents", Board::Mystic, "a|PO|PNb|DE|CLc", {Enter, Wait(500), Clear}, "c"},
    {"MysticPauseWithPromptIsText", Board::Mystic, "|PA", {}, "|PA"},
    {"MysticCodesAreCaseSensitive", Board::Mystic, "|cl", {}, "|cl"},
    {"MysticRawBytesAreGlyphs", Board::Mystic, "\x05\x01\x17", {}, "\x05\x01\x17"},
    // PCBoard.
    {"PcbEvents",
     Board::PcBoard,
     "a@POFF@@WAIT@b@DELAY:10@@CLS@c",
     {Enter, Wait(1000), Clear},
     "c"},
    {"PcbDelayOfNothing", Board::PcBoard, "@DELAY:0@", {Wait(0)}, ""},
    {"PcbDelayPastTheLargestIsText", Board::PcBoard, "@DELAY:256@", {}, "@DELAY:256@"},
    {"PcbDelayWithoutDigitsIsText", Board::PcBoard, "@DELAY:@", {}, "@DELAY:@"},
    {"PcbRawBytesAreGlyphs", Board::PcBoard, "\x05\x01\x17", {}, "\x05\x01\x17"},
    // WWIV.
    {"WwivEvents",
     Board::Wwiv,
     "a|{set pause=off}|{pausescr}b|{sleep 250}|[Jc",
     {Enter, Wait(250), Clear},
     "c"},
    {"WwivOtherMovementIsText", Board::Wwiv, "|[K", {}, "|[K"},
    // Passed on untouched: the clear is ANSI's, the single bytes glyphs.
    {"AnsiEvents",
     Board::Ansi,
     "a\x05\x01\x17"
     "b" +
         E + "[2J" + E + "[Hc",
     {Clear},
     "c"},
};

class BoardEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(BoardEventTest, StopsAndText) {
    const EventCase& c = GetParam();
    const Fed fed = FeedAll(Profile(c.board), c.bytes);
    EXPECT_EQ(fed.stops, c.stops);
    EXPECT_EQ(FirstRow(fed.screen->cells), c.firstRow);
}

INSTANTIATE_TEST_SUITE_P(Codes, BoardEventTest, ::testing::ValuesIn(EventCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each profile's codes, colours and near misses, cut at every place into two reads and
// given a byte at a time: the screen and the stops are those of one read.
TEST(BoardSplitTest, ACodeSplitBetweenReadsReadsAsOne) {
    const std::vector<std::pair<Board, std::string>> streams = {
        {Board::Ra, "a\x05"
                    "b\x01"
                    "c\x17"
                    "d\x0c"
                    "e" +
                        E + "[1;31mf"},
        {Board::Synchronet, "@POFF@a" + A + "H" + A + "Rb" + A + "4c@GETKEY@" + A + ";" + A + "Ld" +
                                A + "Q@PO" + A + "N@DELAY:5@e"},
        {Board::Mystic, "|POa|14b|20c|PN|DE|CLd|2|PA|1|0"},
        {Board::PcBoard, "@POFF@a@X1Fb@X00@X4E@XFFc@WAIT@@DELAY:12@@CLS@d@X1@DELAY:1"},
        {Board::Wwiv, "|{set pause=off}a|14b|4c|{pausescr}|{sleep 30}|[Jd|{sleep|1"},
        {Board::Ansi, "a\x01|14" + E + "[2J" + E + "[Hb"},
    };
    for (const auto& [board, bytes] : streams) {
        const BoardProfile& p = Profile(board);
        SCOPED_TRACE(p.name);
        const Fed whole = FeedAll(p, bytes);
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            const std::string_view all(bytes);
            const Fed split = FeedPieces(p, {all.substr(0, cut), all.substr(cut)});
            EXPECT_EQ(split.stops, whole.stops) << "cut at " << cut;
            EXPECT_EQ(split.beforeClears, whole.beforeClears) << "cut at " << cut;
            EXPECT_EQ(std::memcmp(split.screen->cells, whole.screen->cells, ScreenBytes), 0)
                << "cut at " << cut;
        }
        std::vector<std::string_view> bytewise;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytewise.push_back(std::string_view(bytes).substr(i, 1));
        const Fed single = FeedPieces(p, bytewise);
        EXPECT_EQ(single.stops, whole.stops);
        EXPECT_EQ(std::memcmp(single.screen->cells, whole.screen->cells, ScreenBytes), 0);
    }
}

// Byte 26 ends the file for every profile: the record after it is neither drawn nor
// waited on, also when it comes in a later read.
TEST(BoardEndTest, NothingAfterByteTwentySix) {
    SauceRecord record;
    record.title = "Title";
    record.fileSize = 0x0c01; // bytes 1 and 12 in the record, as a wait and a clear
    const std::string sauce = SauceBytes(record);
    for (const BoardProfile& p : BoardProfiles) {
        SCOPED_TRACE(p.name);
        const std::string file = "AB\x1a" + sauce;
        const Fed whole = FeedAll(p, file);
        EXPECT_TRUE(whole.stops.empty());
        EXPECT_EQ(FirstRow(whole.screen->cells), "AB");

        const Fed later =
            FeedPieces(p, {"AB", std::string_view(file).substr(2, 1), sauce, "x\x01"});
        EXPECT_TRUE(later.stops.empty());
        EXPECT_EQ(FirstRow(later.screen->cells), "AB");
    }
    // The start of a code just before it is shown as text.
    const Fed held = FeedAll(Profile(Board::Mystic), "A|1\x1a|14B");
    EXPECT_EQ(FirstRow(held.screen->cells), "A|1");
}

} // namespace
} // namespace kelva
