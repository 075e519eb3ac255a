#include "data_files/config_file.h"

#include "scratch_dir.h"

#include <sys/stat.h>

namespace kelva {
namespace {

using testing::CrLfLines;
using testing::FolderNames;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

class ConfigFileTest : public testing::ScratchDirTest {};

std::vector<std::string> Numbered(int count) {
    return testing::NumberedLines("line", count);
}

ConfigFile ConfigOf(std::vector<std::string> lines) {
    lines.resize(ConfigLineCount);
    ConfigFile config;
    std::copy(lines.begin(), lines.end(), config.begin());
    return config;
}

TEST_F(ConfigFileTest, TheDefaultFileIsTwelveEmptyLines) {
    WriteDefaultConfig();
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"kelva.cfg"});
    EXPECT_EQ(ReadWholeFile("kelva.cfg"), CrLfLines(std::vector<std::string>(12)));
}

struct LoadCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST_F(ConfigFileTest, LoadsTheFirstTenLines) {
    const std::string long300 = std::string(250, 'p') + std::string(50, 'q');
    const std::vector<LoadCase> cases = {
        {"ten lines", CrLfLines(Numbered(10)), Numbered(10)},
        {"fifteen lines", CrLfLines(Numbered(15)), Numbered(10)},
        {"three lines", CrLfLines(Numbered(3)), Numbered(3)},
        {"empty file", "", {}},
        {"defaults", CrLfLines(std::vector<std::string>(12)), {}},
        {"300 characters",
         CrLfLines({"W", long300, "plain"}),
         {"W", long300.substr(0, 255), "plain"}},
        {"Ctrl-Z", "R\r\nnews.ans\x1a\r\nnews.asc\r\n", {"R", "news.ans"}},
    };
    for (const LoadCase& c : cases) {
        WriteWholeFile("KELVA.CFG", c.bytes);
        EXPECT_EQ(LoadConfig(), ConfigOf(c.lines)) << c.what;
    }
}

TEST_F(ConfigFileTest, TheGeneratorReadsOnlyItsThreeLines) {
    WriteWholeFile("kelva.cfg", CrLfLines(Numbered(10)));
    EXPECT_EQ(ReadConfigLines("Kelva.Cfg", 3), ConfigOf(Numbered(3)));
}

TEST_F(ConfigFileTest, SavesTenLinesOverTheOldFile) {
    WriteWholeFile("Kelva.CFG", CrLfLines(Numbered(15)));
    ::chmod("Kelva.CFG", 0600);
    ConfigFile config = LoadConfig();
    config[EndModeLine] = "w";
    SaveConfig(config);
    std::vector<std::string> expected = Numbered(10);
    expected[0] = "w";
    // The same file, by the same name and with the same permissions; no temporary left.
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"Kelva.CFG"});
    EXPECT_EQ(ReadWholeFile("Kelva.CFG"), CrLfLines(expected));
    struct stat st;
    ASSERT_EQ(::stat("Kelva.CFG", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(ConfigFileTest, TheDefaultFileBecomesTenLinesAndReservedLinesSurvive) {
    WriteDefaultConfig();
    ConfigFile config = LoadConfig();
    SaveConfig(config);
    EXPECT_EQ(ReadWholeFile("kelva.cfg"), CrLfLines(std::vector<std::string>(10)));

    config[6] = "kept by every save";
    SaveConfig(config);
    for (int visit = 0; visit < 3; ++visit)
        SaveConfig(LoadConfig());
    EXPECT_EQ(LoadConfig()[6], "kept by every save");
}

TEST_F(ConfigFileTest, AMissingFileEndsTheRunWithError2) {
    EXPECT_EXIT(LoadConfig(), ::testing::ExitedWithCode(2),
                "^Runtime error 2 at open Kelva\\.cfg\\.\n"
                "[^:]+: kelva\\.cfg: No such file or directory\n$");
}

} // namespace
} // namespace kelva
