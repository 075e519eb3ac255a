// The screen files of the golden news file, against the bytes that
// tests/data/make_golden.py puts together from the documented layouts.
#include "generator/run_kelvarine.h"

namespace kelva {
namespace {

using testing::ReadWholeFile;
using testing::RunKelvarine;
using testing::WriteConfig;

const std::filesystem::path Golden = std::filesystem::path(KELVA_TEST_DATA) / "golden";

class GoldenScreensTest : public testing::ScratchDirTest {};

struct GoldenCase {
    std::string endMode;  // line 1 of the configuration
    std::string expected; // which golden screens: "R", "W" or "none"
};

TEST_F(GoldenScreensTest, EveryEndModeGivesItsScreensByteForByte) {
    const GoldenCase cases[] = {
        {"R", "R"},    {"r", "R"},         {"W", "W"},     {"w", "W"},     {"", "none"},
        {"X", "none"}, {"Return", "none"}, {"R ", "none"}, {" W", "none"}, {"ww", "none"},
    };
    std::filesystem::copy_file(Golden / "Kelva.txt", "Kelva.txt");
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE("end mode '" + c.endMode + "'");
        WriteConfig("kelva.cfg", c.endMode, "news.ans", "../news.asc");
        const testing::ProgramRun run = RunKelvarine(work);
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(ReadWholeFile("news.ans"),
                  ReadWholeFile(Golden / ("expected_" + c.expected + ".ans")));
        EXPECT_EQ(ReadWholeFile(root / "news.asc"),
                  ReadWholeFile(Golden / ("expected_" + c.expected + ".asc")));
        EXPECT_EQ(run.standardOutput, "");
    }
}

// Body lines before any line code has matched stand black on grey; the date and subject
// keep their row's white. Screens whose codes all come from the table are as they were.
TEST_F(GoldenScreensTest, NewsWithoutColorsIsReadableAndTableColorsStayAsTheyWere) {
    const GoldenCase cases[] = {{"R", "uncolored_R"}, {"W", "table_W"}};
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string prefix = c.expected.substr(0, c.expected.find('_') + 1);
        std::filesystem::copy_file(Golden / (prefix + "Kelva.txt"), "Kelva.txt",
                                   std::filesystem::copy_options::overwrite_existing);
        WriteConfig("kelva.cfg", c.endMode, "news.ans", "news.asc");
        const testing::ProgramRun run = RunKelvarine(work);
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(ReadWholeFile("news.ans"),
                  ReadWholeFile(Golden / ("expected_" + c.expected + ".ans")));
        EXPECT_EQ(ReadWholeFile("news.asc"),
                  ReadWholeFile(Golden / ("expected_" + c.expected + ".asc")));
    }
}

// Both screens on the standard output: for each page the ANSI page, the plain page, then
// the prompts in their order.
TEST_F(GoldenScreensTest, EmptyPathsPutThePagesOnStandardOutputInOrder) {
    std::filesystem::copy_file(Golden / "Kelva.txt", "Kelva.txt");
    WriteConfig("kelva.cfg", "", "", "");
    const testing::ProgramRun run = RunKelvarine(work);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(testing::FolderNames(work), (std::vector<std::string>{"Kelva.txt", "kelva.cfg"}));

    const std::string ansi = ReadWholeFile(Golden / "expected_none.ans");
    const std::string plain = ReadWholeFile(Golden / "expected_none.asc");
    const auto pages = [](const std::string& all, const std::string& head) {
        std::vector<std::string> found;
        for (std::size_t at = 0; at < all.size();) {
            std::size_t next = all.find(head, at + 1);
            if (next == std::string::npos) next = all.size();
            found.push_back(all.substr(at, next - at));
            at = next;
        }
        return found;
    };
    const std::vector<std::string> ansiPages = pages(ansi, "\x1b[?7h");
    const std::vector<std::string> plainPages = pages(plain, "\x05\xda[");
    ASSERT_EQ(ansiPages.size(), 3u);
    ASSERT_EQ(plainPages.size(), 3u);
    std::string expected;
    for (std::size_t i = 0; i < ansiPages.size(); ++i)
        expected += ansiPages[i] + plainPages[i];
    EXPECT_EQ(run.standardOutput, expected);
}

TEST_F(GoldenScreensTest, OneEmptyPathSendsOnlyThatScreenToStandardOutput) {
    std::filesystem::copy_file(Golden / "Kelva.txt", "KELVA.TXT");
    WriteConfig("KELVA.CFG", "W", "", "news.asc");
    testing::ProgramRun run = RunKelvarine(work);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardOutput, ReadWholeFile(Golden / "expected_W.ans"));
    EXPECT_EQ(ReadWholeFile("news.asc"), ReadWholeFile(Golden / "expected_W.asc"));

    WriteConfig("KELVA.CFG", "R", "news.ans", "");
    run = RunKelvarine(work);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardOutput, ReadWholeFile(Golden / "expected_R.asc"));
    EXPECT_EQ(ReadWholeFile("news.ans"), ReadWholeFile(Golden / "expected_R.ans"));
}

} // namespace
} // namespace kelva
