// The screens for each board: the golden screens with the four board events spelled as
// each board's documentation spells them, the sysop's board codes as typed, and the
// SAUCE record read back field by field.
#include "generator/run_kelvarine.h"
#include "screens/board_profile.h"
#include "screens/sauce.h"

#include <algorithm>
#include <cstdlib>

namespace kelva {
namespace {

using testing::CrLfLines;
using testing::FolderNames;
using testing::ProgramRun;
using testing::ReadWholeFile;
using testing::RunKelvarineWith;
using testing::WriteWholeFile;

const std::filesystem::path Golden = std::filesystem::path(KELVA_TEST_DATA) / "golden";

// Each board's codes as its own sources and documents give them (the README's table).
struct BoardCodes {
    std::string name;
    std::string fileStart; // once, before everything else in each file
    std::string pageStart; // in place of byte 5
    std::string clear;     // in place of the five bytes 12
    std::string waitReturn;
    std::string second;
    bool sauceByDefault;
};

const BoardCodes Boards[] = {
    {"ra", "", "\x05", "\x0c\x0c\x0c\x0c\x0c", "\x01", "\x17", false},
    {"synchronet", "@POFF@", "", "\x01L", "@GETKEY@", "\x01;\x01;", true},
    {"mystic", "", "|PO", "|CL", "|PN", "|DE|DE", true},
    {"pcboard", "", "@POFF@", "@CLS@", "@WAIT@", "@DELAY:10@", false},
    {"wwiv", "", "|{set pause=off}", "|[J", "|{pausescr}", "|{sleep 1000}", false},
    {"ansi", "", "", "\x1b[2J\x1b[H", "", "", true},
};

// Replaces every `from` in `text`; gives how many there were.
int ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    int count = 0;
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

const std::string FiveClears(5, '\x0c');

// How many pages a golden screen has, and how many of them end in each prompt.
struct Events {
    int pages;
    int returns;
    int waits;
};
const std::string TenSeconds(10, '\x17');

// The ra golden ANSI screen with the events of `board`, found where the documented layout
// puts them: byte 5 after the page's ESC[2J, byte 1 after the Return prompt's ESC[D,
// byte 23 after each countdown number, the five bytes 12 after the last one. Bytes 1 in
// the news texts stay as typed.
std::string AnsiFor(const BoardCodes& board, std::string screen, Events events) {
    EXPECT_EQ(
        ReplaceAll(screen, "\x1b[2J\x05\x1b[0;1;47m", "\x1b[2J" + board.pageStart + "\x1b[0;1;47m"),
        events.pages);
    EXPECT_EQ(
        ReplaceAll(screen, "\x1b[D\x01\x1b[0m\r\n", "\x1b[D" + board.waitReturn + "\x1b[0m\r\n"),
        events.returns);
    EXPECT_EQ(ReplaceAll(screen, "01\x17" + FiveClears + "\r\n", "01\x17" + board.clear + "\r\n"),
              events.waits);
    for (int second = 1; second <= 10; ++second) {
        const std::string number = (second < 10 ? "0" : "") + std::to_string(second);
        EXPECT_EQ(ReplaceAll(screen, "\x1b[18;66H" + number + "\x17",
                             "\x1b[18;66H" + number + board.second),
                  events.waits);
    }
    return board.fileStart + screen;
}

// The same for the plain screen: byte 5 before each title row, byte 1 and the five bytes
// 12 after "[Press Return]", the ten bytes 23 after "[Wait xx Seconds]".
std::string PlainFor(const BoardCodes& board, std::string screen, Events events) {
    EXPECT_EQ(ReplaceAll(screen, "\x05\xda[Kelvarine", board.pageStart + "\xda[Kelvarine"),
              events.pages);
    const std::string returnPrompt = "[Press Return]\xc4\xc4";
    EXPECT_EQ(ReplaceAll(screen, returnPrompt + "\x01" + FiveClears + "\r\n",
                         returnPrompt + board.waitReturn + board.clear + "\r\n"),
              events.returns);
    std::string tenSeconds;
    for (int i = 0; i < 10; ++i)
        tenSeconds += board.second;
    const std::string waitPrompt = "[Wait xx Seconds]\xc4\xc4";
    EXPECT_EQ(
        ReplaceAll(screen, waitPrompt + TenSeconds + "\r\n", waitPrompt + tenSeconds + "\r\n"),
        events.waits);
    return board.fileStart + screen;
}

// The record's fields at their SAUCE 00.5 offsets.
struct SauceFields {
    std::string id, title, author, group, date;
    std::uint32_t fileSize = 0;
    int dataType = -1, fileType = -1, width = -1, lines = -1, info3 = -1, info4 = -1;
    int comments = -1, flags = -1;
    std::string font;
};

std::uint32_t Number(const std::string& record, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(record[at + i]);
    return value;
}

SauceFields FieldsOf(const std::string& record) {
    SauceFields f;
    f.id = record.substr(0, 7);
    f.title = record.substr(7, 35);
    f.author = record.substr(42, 20);
    f.group = record.substr(62, 20);
    f.date = record.substr(82, 8);
    f.fileSize = Number(record, 90, 4);
    f.dataType = static_cast<unsigned char>(record[94]);
    f.fileType = static_cast<unsigned char>(record[95]);
    f.width = static_cast<int>(Number(record, 96, 2));
    f.lines = static_cast<int>(Number(record, 98, 2));
    f.info3 = static_cast<int>(Number(record, 100, 2));
    f.info4 = static_cast<int>(Number(record, 102, 2));
    f.comments = static_cast<unsigned char>(record[104]);
    f.flags = static_cast<unsigned char>(record[105]);
    f.font = record.substr(106, 22);
    return f;
}

std::string Padded(const std::string& text, std::size_t width) {
    return text + std::string(width - text.size(), ' ');
}

constexpr std::size_t RecordSize = 128;

// `file` is `screen`, byte 26 and a record of the board "Harbour Light" and its sysop
// "Ann Sysop", of the given file type, made on one of `dates`.
void ExpectSauce(const std::string& file, const std::string& screen, int fileType,
                 const std::vector<std::string>& dates) {
    ASSERT_EQ(file.size(), screen.size() + 1 + RecordSize);
    EXPECT_EQ(file.substr(0, screen.size()), screen);
    EXPECT_EQ(file[screen.size()], '\x1a');
    const SauceFields f = FieldsOf(file.substr(screen.size() + 1));
    EXPECT_EQ(f.id, "SAUCE00");
    EXPECT_EQ(f.title, Padded("Harbour Light News", 35));
    EXPECT_EQ(f.author, Padded("Ann Sysop", 20));
    EXPECT_EQ(f.group, Padded("Harbour Light", 20));
    EXPECT_NE(std::find(dates.begin(), dates.end(), f.date), dates.end()) << f.date;
    // A size with a byte 26 in it is written as 0 (the field may be 0).
    const std::uint32_t size = static_cast<std::uint32_t>(screen.size());
    bool has26 = false;
    for (int i = 0; i < 4; ++i)
        has26 = has26 || ((size >> (8 * i)) & 0xff) == 0x1a;
    EXPECT_EQ(f.fileSize, has26 ? 0 : size);
    EXPECT_EQ(f.dataType, 1);
    EXPECT_EQ(f.fileType, fileType);
    EXPECT_EQ(f.width, 80);
    EXPECT_EQ(f.lines, 25);
    EXPECT_EQ(f.info3, 0);
    EXPECT_EQ(f.info4, 0);
    EXPECT_EQ(f.comments, 0);
    EXPECT_EQ(f.flags, 0);
    EXPECT_EQ(f.font, std::string("IBM VGA") + std::string(15, '\0'));
}

class BoardScreensTest : public testing::ScratchDirTest {
  protected:
    void WriteConfig(const std::string& endMode, const std::string& ansi = "news.ans",
                     const std::string& plain = "news.asc",
                     const std::string& board = "Harbour Light") {
        WriteWholeFile("kelva.cfg", CrLfLines({endMode, ansi, plain, "Ann Sysop", board}));
    }
    // Runs the generator; gives the dates the run may have taken.
    ProgramRun Run(const std::vector<std::string>& arguments) {
        dates = {SauceDateToday()};
        ProgramRun run = RunKelvarineWith(work, arguments);
        dates.push_back(SauceDateToday());
        return run;
    }
    std::vector<std::string> dates;
};

// Every profile of the program has its codes in this test.
TEST_F(BoardScreensTest, EveryProfileIsCovered) {
    for (const BoardProfile& profile : BoardProfiles) {
        bool found = false;
        for (const BoardCodes& board : Boards)
            found = found || board.name == profile.name;
        EXPECT_TRUE(found) << profile.name;
    }
}

struct ModeCase {
    std::string endMode;
    std::string golden; // which ra golden screens
    Events events;
};
const ModeCase Modes[] = {{"R", "R", {3, 3, 0}}, {"W", "W", {3, 0, 3}}, {"", "none", {3, 0, 0}}};
constexpr Events ReturnPages = {3, 3, 0};
constexpr Events WaitPages = {3, 0, 3};

// The golden news has three pages; its second holds bytes 1, 2 and 3 in a body line.
TEST_F(BoardScreensTest, EachBoardGetsTheGoldenScreensWithItsEvents) {
    std::filesystem::copy_file(Golden / "Kelva.txt", "Kelva.txt");
    for (const BoardCodes& board : Boards) {
        for (const ModeCase& mode : Modes) {
            SCOPED_TRACE(board.name + ", end mode '" + mode.endMode + "'");
            WriteConfig(mode.endMode);
            const ProgramRun run = Run({"--board", board.name, "--no-sauce"});
            ASSERT_EQ(run.exitCode, 0) << run.standardError;
            const std::string ansi = ReadWholeFile(Golden / ("expected_" + mode.golden + ".ans"));
            const std::string plain = ReadWholeFile(Golden / ("expected_" + mode.golden + ".asc"));
            EXPECT_EQ(ReadWholeFile("news.ans"), AnsiFor(board, ansi, mode.events));
            EXPECT_EQ(ReadWholeFile("news.asc"), PlainFor(board, plain, mode.events));
        }
    }
}

TEST_F(BoardScreensTest, TheDefaultIsRaAndEachBoardItsOwnSauceChoice) {
    std::filesystem::copy_file(Golden / "Kelva.txt", "Kelva.txt");
    WriteConfig("R");
    const std::string ansi = ReadWholeFile(Golden / "expected_R.ans");
    const std::string plain = ReadWholeFile(Golden / "expected_R.asc");
    for (const BoardCodes& board : Boards) {
        SCOPED_TRACE(board.name);
        const ProgramRun run = Run({"-b", board.name});
        ASSERT_EQ(run.exitCode, 0) << run.standardError;
        const std::string ansiScreen = AnsiFor(board, ansi, ReturnPages);
        const std::string plainScreen = PlainFor(board, plain, ReturnPages);
        if (board.sauceByDefault) {
            ExpectSauce(ReadWholeFile("news.ans"), ansiScreen, 1, dates);
            ExpectSauce(ReadWholeFile("news.asc"), plainScreen, 0, dates);
        } else {
            EXPECT_EQ(ReadWholeFile("news.ans"), ansiScreen);
            EXPECT_EQ(ReadWholeFile("news.asc"), plainScreen);
        }
    }
}

// --sauce and --no-sauce override the board's choice; the last one given counts.
TEST_F(BoardScreensTest, SauceOptionsOverrideTheBoard) {
    std::filesystem::copy_file(Golden / "Kelva.txt", "Kelva.txt");
    WriteConfig("W");
    const struct {
        std::vector<std::string> arguments;
        std::string board;
        bool sauce;
    } cases[] = {
        {{"--sauce"}, "ra", true},
        {{"--board=pcboard", "--sauce"}, "pcboard", true},
        {{"--no-sauce", "-b", "mystic"}, "mystic", false},
        {{"-bsynchronet", "--no-sauce"}, "synchronet", false},
        {{"--sauce", "--no-sauce"}, "ra", false},
        {{"--no-sauce", "--sauce", "--board", "wwiv"}, "wwiv", true},
        {{"--board", "ansi", "--board", "ra"}, "ra", false},
    };
    const std::string ansi = ReadWholeFile(Golden / "expected_W.ans");
    const std::string plain = ReadWholeFile(Golden / "expected_W.asc");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " ... for " + c.board);
        const ProgramRun run = Run(c.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.standardError;
        const BoardCodes& board =
            *std::find_if(std::begin(Boards), std::end(Boards),
                          [&](const BoardCodes& b) { return b.name == c.board; });
        if (c.sauce) {
            ExpectSauce(ReadWholeFile("news.ans"), AnsiFor(board, ansi, WaitPages), 1, dates);
            ExpectSauce(ReadWholeFile("news.asc"), PlainFor(board, plain, WaitPages), 0, dates);
        } else {
            EXPECT_EQ(ReadWholeFile("news.ans"), AnsiFor(board, ansi, WaitPages));
            EXPECT_EQ(ReadWholeFile("news.asc"), PlainFor(board, plain, WaitPages));
        }
    }
}

// One empty path: that screen on the standard output, its record after it. Both empty:
// one stream that a board would show as one file, with the file start once and one
// record (the ANSI kind) after everything.
TEST_F(BoardScreensTest, TheStandardOutputGetsItsRecordToo) {
    std::filesystem::copy_file(Golden / "Kelva.txt", "Kelva.txt");
    const BoardCodes& synchronet = Boards[1];
    const std::string ansi =
        AnsiFor(synchronet, ReadWholeFile(Golden / "expected_R.ans"), ReturnPages);
    const std::string plain =
        PlainFor(synchronet, ReadWholeFile(Golden / "expected_R.asc"), ReturnPages);

    WriteConfig("R", "", "news.asc");
    ProgramRun run = Run({"-b", "synchronet"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    ExpectSauce(run.standardOutput, ansi, 1, dates);
    ExpectSauce(ReadWholeFile("news.asc"), plain, 0, dates);

    WriteConfig("R", "news.ans", "");
    run = Run({"-b", "synchronet"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    ExpectSauce(run.standardOutput, plain, 0, dates);

    std::filesystem::remove("news.ans");
    std::filesystem::remove("news.asc");
    WriteConfig("R", "", "");
    run = Run({"-b", "synchronet"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(FolderNames(work), (std::vector<std::string>{"Kelva.txt", "kelva.cfg"}));
    const std::string& out = run.standardOutput;
    ASSERT_GT(out.size(), 1 + RecordSize);
    const std::string stream = out.substr(0, out.size() - 1 - RecordSize);
    EXPECT_EQ(stream.find("@POFF@"), 0u);
    EXPECT_EQ(stream.find("@POFF@", 1), std::string::npos) << "the toggle goes once";
    EXPECT_EQ(stream.size(), ansi.size() + plain.size() - synchronet.fileStart.size());
    ExpectSauce(out, stream, 1, dates);
}

TEST_F(BoardScreensTest, TheTitleIsCutTo35Bytes) {
    std::filesystem::copy_file(Golden / "Kelva.txt", "Kelva.txt");
    const std::string longName = "The Lighthouse Keepers Bulletin Board"; // 37 bytes
    WriteConfig("", "news.ans", "news.asc", longName);
    const ProgramRun run = Run({"--board", "mystic"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const std::string file = ReadWholeFile("news.ans");
    ASSERT_GT(file.size(), RecordSize);
    const SauceFields f = FieldsOf(file.substr(file.size() - RecordSize));
    EXPECT_EQ(f.title, longName.substr(0, 35));
    EXPECT_EQ(f.group, longName.substr(0, 20));
}

// The sysop's texts are written as typed, board codes too, in both screens.
TEST_F(BoardScreensTest, BoardCodesTypedInTextsAreWrittenAsTyped) {
    const struct {
        std::string board;
        std::string text;
    } cases[] = {
        {"mystic", "|14Yellow on Mystic |PA and a pipe |"},
        {"synchronet", "\x01H\x01Y\x01"
                       "4Yellow on blue on Synchronet\x01N \x01L"},
        {"pcboard", "@X1EYellow on blue on PCBoard@X07 @CLS@"},
        {"wwiv", "|14Yellow on WWIV |{sleep 1}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        std::vector<std::string> page = {"", "24.12.2026", "", c.text};
        for (int k = 1; k <= 10; ++k) {
            page.push_back("");
            page.push_back(k == 3 ? c.text : "");
        }
        WriteWholeFile("Kelva.txt", CrLfLines(page));
        WriteConfig("R");
        const ProgramRun run = Run({"--board", c.board, "--no-sauce"});
        ASSERT_EQ(run.exitCode, 0) << run.standardError;
        const std::string ansi = ReadWholeFile("news.ans");
        const std::string plain = ReadWholeFile("news.asc");
        EXPECT_NE(ansi.find("\x1b[8;6H\x1b[0;30;47m" + c.text + "\r\n"), std::string::npos);
        EXPECT_NE(plain.find("\x1b[8;6H" + c.text + "\r\n"), std::string::npos);
        EXPECT_NE(ansi.find(c.text + "   \x1b[0;30;47m\xb3"), std::string::npos) << "the subject";
    }
}

// An unknown board is refused in one line that names the profiles; nothing is read or
// written, the old screens stay.
TEST_F(BoardScreensTest, AnUnknownBoardIsRefusedAndTouchesNothing) {
    WriteWholeFile("news.ans", "old screens");
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"--board", "maximus"},
         "kelvarine: the board is ra, synchronet, mystic, pcboard, wwiv or ansi, not 'maximus' "
         "(see 'kelvarine --help')\n"},
        {{"-b", "RA"},
         "kelvarine: the board is ra, synchronet, mystic, pcboard, wwiv or ansi, not 'RA' "
         "(see 'kelvarine --help')\n"},
        {{"--board="},
         "kelvarine: the board is ra, synchronet, mystic, pcboard, wwiv or ansi, not '' "
         "(see 'kelvarine --help')\n"},
        {{"-b"}, "kelvarine: missing value for option '-b' (see 'kelvarine --help')\n"},
        {{"--sauce=yes"},
         "kelvarine: no value allowed for option '--sauce=yes' (see 'kelvarine --help')\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const ProgramRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardError, c.line);
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_EQ(FolderNames(work), std::vector<std::string>{"news.ans"});
        EXPECT_EQ(ReadWholeFile("news.ans"), "old screens");
    }
}

// ansilove, a reader of ANSI art of its own, finds the title and author.
TEST_F(BoardScreensTest, AnsiloveReadsTheRecord) {
    if (std::system("command -v ansilove >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ansilove is not installed (Debian: ansilove)";
    std::filesystem::copy_file(Golden / "Kelva.txt", "Kelva.txt");
    WriteConfig("W");
    ASSERT_EQ(Run({"--board", "synchronet"}).exitCode, 0);
    const struct {
        std::string file;
        std::string type;
    } cases[] = {{"news.ans", "Filetype: 1"}, {"news.asc", "Filetype: 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testing::RunOptions options;
        options.arguments = {"-s", c.file};
        const ProgramRun shown = testing::RunProgram("ansilove", work, options);
        ASSERT_EQ(shown.exitCode, 0) << shown.standardError;
        EXPECT_NE(shown.standardOutput.find("Title: " + Padded("Harbour Light News", 35) + "\n"),
                  std::string::npos)
            << shown.standardOutput;
        EXPECT_NE(shown.standardOutput.find("Author: " + Padded("Ann Sysop", 20) + "\n"),
                  std::string::npos);
        EXPECT_NE(shown.standardOutput.find(c.type + "\n"), std::string::npos);
    }
}

} // namespace
} // namespace kelva
