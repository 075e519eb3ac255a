// One news file, every board: the screens the generator writes for a board, read back by
// the viewer as that board, give exactly the pictures of the default screens. The texts
// hold no board codes; the codes typed into texts are the per-board cases of the viewer's
// own tests.
#include "scratch_dir.h"
#include "screens/board_profile.h"
#include "test_support/run_program.h"

#include <algorithm>
#include <map>

namespace kelva {
namespace {

using testing::CrLfLines;
using testing::ProgramRun;
using testing::WriteWholeFile;

ProgramRun RunProgram(const std::filesystem::path& folder, const std::string& program,
                      const std::vector<std::string>& args) {
    testing::RunOptions options;
    options.arguments = args;
    return testing::RunProgram(std::string(KELVA_BIN_DIR) + "/" + program, folder, options);
}

// A text of `length` characters from letters, digits, blanks, punctuation and code page
// 437 glyphs, none of which starts a board's code.
std::string Text(int seed, int length) {
    static const std::string Pieces[] = {"Winter ",   "news, ",   "node 2 ", "\xFE new ",
                                         "files! ",   "(sysop) ", "22:00 ",  "\x84\x94\x81 ",
                                         "mail-run ", "#5; ",     "100% ",   "area's "};
    std::string text;
    for (int i = seed; static_cast<int>(text.size()) < length; ++i)
        text += Pieces[i % 12];
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// `pages` pages whose colour codes run through 1 to 15 (and, every so often, a text that
// keeps the colour in force), with dates, subjects and body lines longer than their
// fields as well as short ones and empty ones.
std::string NewsFile(int pages, int longest) {
    std::vector<std::string> lines;
    int colour = 0;
    const auto nextColour = [&colour] {
        ++colour;
        if (colour % 17 == 16) return std::string(colour % 2 == 0 ? "" : "0");
        return std::to_string(colour % 17 == 0 ? 15 : colour % 17);
    };
    for (int page = 0; page < pages; ++page) {
        lines.push_back(nextColour());
        lines.push_back(page % 3 == 0 ? "24.12.2026 (Thursday)"
                                      : "2" + std::to_string(page) + ".12.26");
        lines.push_back(nextColour());
        lines.push_back(Text(page, page % 2 == 0 ? longest : 20 + page));
        for (int body = 0; body < 10; ++body) {
            lines.push_back(nextColour());
            const int length = (page + body) % 4 == 0 ? 0 : (body * 7 + page * 13) % longest + 1;
            lines.push_back(Text(page + body, length));
        }
    }
    return CrLfLines(lines);
}

struct NewsCase {
    const char* name;
    std::string news;
};

const NewsCase NewsCases[] = {
    {"OnePage", NewsFile(1, 73)},
    {"LongTexts", NewsFile(4, 120)},
    {"ManyPages", NewsFile(12, 80)},
};

class BoardPicturesTest : public testing::ScratchDirTest,
                          public ::testing::WithParamInterface<NewsCase> {
  protected:
    // The pictures of both screen files made for `board` in `endMode`, read as that board.
    std::map<std::string, std::string> Pictures(const std::string& endMode,
                                                const std::string& board) {
        WriteWholeFile(work / "kelva.cfg",
                       CrLfLines({endMode, "news.ans", "news.asc", "Ann Sysop", "Harbour Light"}));
        const ProgramRun made = RunProgram(work, "kelvarine", {"--board", board});
        EXPECT_EQ(made.exitCode, 0) << made.standardError;
        std::map<std::string, std::string> pictures;
        for (const std::string file : {"news.ans", "news.asc"}) {
            const ProgramRun viewed =
                RunProgram(work, "kelvarineview", {"--board", board, "--text", file});
            EXPECT_EQ(viewed.exitCode, 0) << viewed.standardError;
            pictures[file] = viewed.standardOutput;
        }
        return pictures;
    }
};

TEST_P(BoardPicturesTest, EveryBoardShowsThePicturesOfTheDefault) {
    WriteWholeFile(work / "Kelva.txt", GetParam().news);
    // R: a Return prompt, W: a ten-second countdown, anything else: no prompt.
    for (const std::string endMode : {"R", "W", "N", "x"}) {
        SCOPED_TRACE("end mode " + endMode);
        const std::map<std::string, std::string> expected = Pictures(endMode, "ra");
        // At least one picture of each file.
        for (const auto& [file, pictures] : expected)
            ASSERT_GE(std::count(pictures.begin(), pictures.end(), '\n'), 25) << file;
        for (const BoardProfile& board : BoardProfiles) {
            SCOPED_TRACE(std::string(board.name));
            EXPECT_EQ(Pictures(endMode, std::string(board.name)), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(News, BoardPicturesTest, ::testing::ValuesIn(NewsCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelva
