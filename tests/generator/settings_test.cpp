// The generator's settings: line 1 as the end mode, lines 2 and 3 as the screen paths.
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

TEST_F(SettingsFileTest, SettingsComeFromTheFirstThreeLines) {
    std::ofstream("kelva.cfg") << "w\r\npages/news.ans\r\n\r\nSysop\r\n";
    const GeneratorSettings settings = ReadSettings();
    EXPECT_EQ(settings.endMode, EndMode::WaitPrompt);
    EXPECT_EQ(settings.ansiFileName, "pages/news.ans");
    EXPECT_EQ(settings.asciiFileName, "") << "an empty line: the standard output";
}

} // namespace
} // namespace kelva
