// The main screen, the help line, the "Program Information" window and the way out.
#include <string>
#include <vector>

#include "platform/pc/text_console.h"
#include "platform/testing/test_pc.h"
#include "setup/file_exists.h"
#include "setup/main_menu.h"
#include "setup/main_screen.h"
#include "setup_fixture.h"
#include "toolkit/key_wait.h"
#include "toolkit/screen.h"

namespace kelva::setuptest {
namespace {

constexpr char DoubleRule = '\xCD';
constexpr char SingleRule = '\xC4';
constexpr char FullBlock = '\xDB';
constexpr char RightHalfBlock = '\xDE';

class MainMenuTest : public SetupTest {
  protected:
    // Runs the program until its key script is used up, as if the user stopped typing.
    void RunUntilKeysRunOut(const std::vector<Key>& script) {
        QueueScript(script);
        EXPECT_THROW(MainMenu(), testpc::KeysExhausted);
    }
    // Runs the program to its end and gives its exit code.
    int RunToEnd(const std::vector<Key>& script) {
        QueueScript(script);
        try {
            MainMenu();
        } catch (const testpc::ProgramEnded& ended) {
            return ended.code;
        }
        return -1;
    }
    // The screen that the menu shows with nothing done but the moves.
    std::vector<std::uint8_t> MenuScreenAfter(const std::vector<Key>& moves) {
        testpc::Reset();
        RunUntilKeysRunOut(moves);
        return ScreenCopy();
    }
};

bool InBanner(int column, int row) {
    return row >= 5 && row <= 9 && column >= 2 && column <= 78;
}
bool InProductLine(int column, int row) {
    return row == 15 && column >= 15 && column <= 65;
}

TEST_F(MainMenuTest, MainScreenCells) {
    RunUntilKeysRunOut({});

    EXPECT_EQ(ScreenText(1, 2, 80), std::string(80, DoubleRule));
    EXPECT_EQ(ScreenText(1, 24, 80), std::string(80, SingleRule));
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(AttrAt(column, 2), 0x0C) << column;
        EXPECT_EQ(AttrAt(column, 24), 0x0C) << column;
    }
    // The blue field, with the banner and the product line on it.
    int halfBlocks = 0;
    for (int row = 3; row <= 23; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const char ch = ScreenText(column, row, 1)[0];
            if (InBanner(column, row)) {
                EXPECT_EQ(AttrAt(column, row), 0x1F) << column << "," << row;
                EXPECT_TRUE(ch == FullBlock || ch == RightHalfBlock || ch == ' ')
                    << column << "," << row;
                halfBlocks += ch == RightHalfBlock;
            } else if (InProductLine(column, row)) {
                EXPECT_EQ(AttrAt(column, row), 0x0E) << column;
            } else {
                EXPECT_EQ(ch, FullBlock) << column << "," << row;
                EXPECT_EQ(AttrAt(column, row), 0x01) << column << "," << row;
            }
        }
    }
    EXPECT_GT(halfBlocks, 0);
    for (int row = 5; row <= 9; ++row) {
        EXPECT_NE(ScreenText(2, row, 77).find(FullBlock), std::string::npos) << row;
    }
    EXPECT_EQ(ScreenText(15, 15, 30), " Kelvarine 1.00 Setup Program ");
    EXPECT_NE(ScreenText(65, 15, 1), " ") << "the rights notice fills all 21 columns";

    // The menu bar over it, the help line of the first entry under it.
    EXPECT_EQ(ScreenText(14, 1, 14), " Program Info ");
    EXPECT_EQ(AttrAt(14, 1), 0x30);
    EXPECT_EQ(ScreenText(31, 1, 8), " System ");
    EXPECT_EQ(ScreenText(42, 1, 8), " Edit   ");
    EXPECT_EQ(ScreenText(53, 1, 8), " Quit   ");
    EXPECT_EQ(ScreenText(1, 25, 70), std::string("Program Information") + std::string(51, ' '));
    EXPECT_EQ(ConsoleTextAttr(), 0x0A);
}

struct HelpCase {
    std::vector<Key> moves;
    std::string help;
};

TEST_F(MainMenuTest, HelpLineFollowsEveryMove) {
    const std::vector<HelpCase> cases = {
        {{}, "Program Information"},
        {{Right}, "System Setup (Filenames etc)"},
        {{Right, Right}, "Edit the texts for the news-screen(s)"},
        {{Right, Right, Right}, "Quit"},
        {{Left}, "Quit"},
        {{Left, Left}, "Edit the texts for the news-screen(s)"},
        {Repeat(Right, 4), "Program Information"},
        {{Right, Text("x"), Down}, "System Setup (Filenames etc)"},
    };
    for (const HelpCase& c : cases) {
        testpc::Reset();
        RunUntilKeysRunOut(c.moves);
        const std::string expected = c.help + std::string(70 - c.help.size(), ' ');
        EXPECT_EQ(ScreenText(1, 25, 70), expected) << c.help;
        for (int column = 1; column <= 70; ++column)
            EXPECT_EQ(AttrAt(column, 25), 0x07);
    }
}

TEST_F(MainMenuTest, HelpLineBlanksSeventyColumnsOnly) {
    struct Case {
        std::uint16_t entry;
        std::string help;
    };
    const std::vector<Case> cases = {
        {4, "Quit"}, {2, "System Setup (Filenames etc)"}, {0, ""}, {5, ""}};
    for (const Case& c : cases) {
        WriteAt(1, 25, 15, 4, std::string(80, 'x'));
        ShowMenuHelp(3);
        ShowMenuHelp(c.entry);
        EXPECT_EQ(ScreenText(1, 25, 70), c.help + std::string(70 - c.help.size(), ' '));
        EXPECT_EQ(AttrAt(1, 25), 0x07);
        EXPECT_EQ(ScreenText(71, 25, 10), std::string(10, 'x')) << "columns 71-80 untouched";
        EXPECT_EQ(AttrAt(71, 25), 0x4F);
    }
}

TEST_F(MainMenuTest, EscOnTheBarOrQuitEndsWithGoodbye) {
    const std::vector<std::vector<Key>> ways = {{Esc}, {Left, Enter}, {Right, Right, Esc}};
    for (const auto& way : ways) {
        testpc::Reset();
        EXPECT_EQ(RunToEnd(way), 0);
        EXPECT_EQ(ScreenText(1, 1, 16), " See ya later ! ");
        for (int row = 1; row <= 25; ++row) {
            for (int column = row == 1 ? 17 : 1; column <= 80; ++column) {
                ASSERT_EQ(ScreenText(column, row, 1), " ") << column << "," << row;
                ASSERT_EQ(AttrAt(column, row), 0x0A) << column << "," << row;
            }
        }
        EXPECT_EQ(AttrAt(1, 1), 0x0A);
        EXPECT_EQ(ConsoleWhereX(), 1);
        EXPECT_EQ(ConsoleWhereY(), 2);
    }
}

TEST_F(MainMenuTest, ProgramInformationWindow) {
    RunUntilKeysRunOut({Enter});

    ExpectWindow(10, 7, 71, 20, "Program Information");
    EXPECT_EQ(ScreenText(19, 9, 41), " \xC4Kelvarine 1.00 & KelvarineConfig 1.00\xC4 ");

    // Each line in its colour over exactly its width, the window's blanks around it.
    struct Line {
        int column, row, width;
        std::uint8_t attr;
    };
    const std::vector<Line> lines = {{19, 9, 41, 0x0F},
                                     {17, 12, 46, 0x0E},
                                     {17, 15, 42, 0x0A},
                                     {17, 16, 35, 0x0A},
                                     {12, 18, 57, 0x0A}};
    for (const Line& line : lines) {
        EXPECT_EQ(AttrAt(line.column - 1, line.row), 0x0B) << line.row;
        for (int i = 0; i < line.width; ++i)
            EXPECT_EQ(AttrAt(line.column + i, line.row), line.attr);
        EXPECT_EQ(AttrAt(line.column + line.width, line.row), 0x0B) << line.row;
    }
    // The texts fill their widths; only the version line has a blank at each end.
    for (const Line& line : lines) {
        const std::string text = ScreenText(line.column, line.row, line.width);
        const bool framed = line.row == 9;
        EXPECT_EQ(text.front() == ' ', framed) << line.row;
        EXPECT_EQ(text.back() == ' ', framed) << line.row;
    }
}

// The window waits with nothing due: no pass wakes it, and the key still closes it.
TEST_F(MainMenuTest, ProgramInformationSleepsWhileItWaits) {
    QueueScript({Enter});
    QueueScript({Text("x")}, 12);
    EXPECT_THROW(MainMenu(), testpc::KeysExhausted);
    EXPECT_TRUE(testpc::KeyWaits().empty());
    EXPECT_EQ(ScreenText(14, 1, 14), " Program Info ");
}

TEST_F(MainMenuTest, AnyKeyClosesProgramInformation) {
    const std::vector<std::uint8_t> before = MenuScreenAfter({});
    // A plain key, and an extended one whose scan code must not reach the menu as a key
    // of its own (Right's scan code is the menu's "M", a move to the right).
    for (const Key& key : {Text("x"), Right, Text(" ")}) {
        EXPECT_EQ(MenuScreenAfter({Enter, key}), before);
        EXPECT_EQ(ScreenText(14, 1, 14), " Program Info ");
        EXPECT_EQ(AttrAt(14, 1), 0x30);
    }
}

TEST_F(MainMenuTest, MenuComesBackWithTheEntryJustUsed) {
    struct Visit {
        std::vector<Key> moves;
        std::vector<Key> dialog;
    };
    const std::vector<Visit> visits = {
        {{Right}, {Esc}},
        {{Right}, {Text("W"), Enter, Esc}},
        {{Right, Right}, {Text("1"), Enter, Esc}},
        {{Right, Right}, {Text("0"), Enter}},
    };
    for (const Visit& visit : visits) {
        const std::vector<std::uint8_t> before = MenuScreenAfter(visit.moves);
        EXPECT_EQ(MenuScreenAfter(Join({visit.moves, {Enter}, visit.dialog})), before);
        EXPECT_EQ(ConsoleTextAttr(), 0x0A);
    }
}

TEST_F(MainMenuTest, ColorTenInForceAfterTheNewsEditor) {
    const std::vector<Key> editPage = {Right, Right,     Enter, Text("1"), Enter,
                                       Down,  Text("x"), Enter, Esc};
    // The System Setup fields are drawn in 10 when they are left...
    RunUntilKeysRunOut(Join({editPage, {Left, Enter, Text("W"), Enter}}));
    EXPECT_EQ(ScreenText(52, 8, 1), "W");
    EXPECT_EQ(AttrAt(52, 8), 0x0A);
    // ...and so is the goodbye.
    testpc::Reset();
    EXPECT_EQ(RunToEnd(Join({editPage, {Esc}})), 0);
    EXPECT_EQ(ScreenText(1, 1, 16), " See ya later ! ");
    EXPECT_EQ(AttrAt(1, 1), 0x0A);
}

TEST_F(MainMenuTest, FileExists) {
    WriteDataFile("present.cfg", "x\r\n");
    WriteDataFile("EMPTY.TXT", "");
    EXPECT_FALSE(kelva::FileExists(""));
    EXPECT_FALSE(kelva::FileExists("missing.cfg"));
    EXPECT_TRUE(kelva::FileExists("present.cfg"));
    EXPECT_TRUE(kelva::FileExists("PRESENT.Cfg"));
    EXPECT_TRUE(kelva::FileExists("empty.txt"));
}

} // namespace
} // namespace kelva::setuptest
