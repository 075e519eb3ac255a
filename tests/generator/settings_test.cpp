// The generator's settings: line 1 as the end mode, lines 2 and 3 as the screen paths,
// lines 4 and 5 as the names for the SAUCE record, and the board's choice of it.
#include "generator/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "scratch_dir.h"

namespace kelva {
namespace {

TEST(Settings, LineOneSelectsTheEndPrompt) {
    const struct {
        const char* line;
        EndMode mode;
    } cases[] = {
        {"R", EndMode::ReturnPrompt}, {"r", EndMode::ReturnPrompt}, {"W", EndMode::WaitPrompt},
        {"w", EndMode::WaitPrompt},   {"", EndMode::None},          {"X", EndMode::None},
        {"RW", EndMode::None},        {" R", EndMode::None},        {"R ", EndMode::None},
        {"return", EndMode::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EndModeOf(c.line), c.mode) << "'" << c.line << "'";
}

class SettingsFileTest : public testing::ScratchDirTest {};

TEST_F(SettingsFileTest, SettingsComeFromTheFirstFiveLines) {
    std::ofstream("kelva.cfg") << "w\r\npages/news.ans\r\n\r\nAnn Sysop\r\nHarbour\r\nx\r\n";
    const GeneratorSettings settings = ReadSettings();
    EXPECT_EQ(settings.endMode, EndMode::WaitPrompt);
    EXPECT_EQ(settings.ansiFileName, "pages/news.ans");
    EXPECT_EQ(settings.asciiFileName, "") << "an empty line: the standard output";
    EXPECT_EQ(settings.sysopName, "Ann Sysop");
    EXPECT_EQ(settings.boardName, "Harbour");
    EXPECT_EQ(settings.board, &DefaultBoard);
    EXPECT_FALSE(settings.sauce);
}

// Without --sauce or --no-sauce the record goes where the board hides it.
TEST_F(SettingsFileTest, TheSauceChoiceFollowsTheBoardUnlessGiven) {
    std::ofstream("kelva.cfg") << "R\r\n";
    for (const BoardProfile& board : BoardProfiles) {
        SCOPED_TRACE(std::string(board.name));
        EXPECT_EQ(ReadSettings({&board, std::nullopt}).sauce, board.hidesSauce);
        EXPECT_TRUE(ReadSettings({&board, true}).sauce);
        EXPECT_FALSE(ReadSettings({&board, false}).sauce);
        EXPECT_EQ(ReadSettings({&board, std::nullopt}).board, &board);
    }
}

} // namespace
} // namespace kelva
