// The real viewer on the generator's screen files: pictures as text and PNG, the
// command line, and the failures.
#include "generator/screen_parts.h"
#include "platform/base/cp437.h"
#include "scratch_dir.h"
#include "test_support/run_program.h"

#include <png.h>

#include <array>

namespace kelva {
namespace {

using testing::CrLfLines;
using testing::ProgramRun;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

// A program of the build in `folder`, with `input` on its standard input.
ProgramRun RunProgram(const std::filesystem::path& folder, const std::string& program,
                      const std::vector<std::string>& args, const std::string& input = "") {
    testing::RunOptions options;
    options.arguments = args;
    options.input = input;
    return testing::RunProgram(std::string(KELVA_BIN_DIR) + "/" + program, folder, options);
}

class ViewerRunTest : public testing::ScratchDirTest {
  protected:
    ProgramRun View(const std::vector<std::string>& args, const std::string& input = "") {
        return RunProgram(work, "kelvarineview", args, input);
    }
    // The example news in the folder, and the generator run on it.
    void Generate(const std::string& endMode, const std::string& ansi = "news.ans",
                  const std::string& plain = "news.asc") {
        std::filesystem::copy_file(std::string(KELVA_SOURCE_DIR) + "/examples/Kelva.txt",
                                   work / "Kelva.txt");
        WriteWholeFile(work / "kelva.cfg", CrLfLines({endMode, ansi, plain, "Sysop", "Board"}));
        const ProgramRun run = RunProgram(work, "kelvarine", {});
        ASSERT_EQ(run.exitCode, 0) << run.standardError;
    }
};

struct NewsPage {
    std::string date;
    std::string subject;
    std::array<std::string, 10> body;
};

// The pages of the example that the generator writes: up to the first empty subject.
std::vector<NewsPage> ExamplePages() {
    const std::string bytes = ReadWholeFile(std::string(KELVA_SOURCE_DIR) + "/examples/Kelva.txt");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        lines.push_back(bytes.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? bytes.size() : end + 2;
    }
    std::vector<NewsPage> pages;
    for (std::size_t first = 0; first + 24 <= lines.size() && !lines[first + 3].empty();
         first += 24) {
        NewsPage page;
        page.date = lines[first + 1];
        page.subject = lines[first + 3];
        for (int k = 0; k < 10; ++k)
            page.body[k] = lines[first + 5 + 2 * k];
        pages.push_back(page);
    }
    return pages;
}

// A screen of code page 437 characters, built by hand from the documented layout.
struct TextScreen {
    std::array<std::string, 25> rows;
    TextScreen() { rows.fill(std::string(80, ' ')); }
    void Put(int column, int row, const std::string& text) {
        rows[row - 1].replace(column - 1, text.size(), text);
        rows[row - 1].resize(80);
    }
    std::string Text() const {
        std::string text;
        for (std::string row : rows) {
            row.erase(row.find_last_not_of(' ') + 1);
            text += Cp437ToUtf8(row) + "\n";
        }
        return text;
    }
};

std::string Run(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}
std::string RightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

const std::string Dash = "\xC4";

enum class Prompt { None, Return, Wait };

// One page as the callers see it. The plain page has its subject one column further
// left; `top` is the row the page starts on.
std::string PageScreen(const NewsPage& page, bool plain, Prompt prompt, int top = 1) {
    TextScreen s;
    s.Put(1, top,
          "\xDA[Kelvarine 1.00]" + Run('\xC4', 16) + "[" + std::string(ScreenNotice) + "]" + Dash +
              "\xBF");
    s.Put(1, top + 1, "\xB3");
    s.Put(3, top + 1, RightAligned(page.date, 12));
    s.Put(plain ? 17 : 18, top + 1, RightAligned(page.subject, 58));
    s.Put(79, top + 1, "\xB3");
    s.Put(1, top + 2, "\xC0" + Run('\xC4', 77) + "\xD9");
    s.Put(1, top + 3, "\xDA" + Run('\xC4', 77) + "\xBF");
    // The body lines are placed on rows 6 to 15 whatever row the page started on, and
    // the rows after them follow from there.
    for (int row = top + 4; row <= 16; ++row) {
        s.Put(1, row, "\xB3");
        s.Put(79, row, "\xB3");
    }
    for (int k = 1; k <= 10; ++k)
        s.Put(6, 5 + k, page.body[k - 1]);
    s.Put(1, 17, "\xC0" + Run('\xC4', 77) + "\xD9");
    if (prompt == Prompt::Return) s.Put(61, 18, Dash + Dash + "[Press Return]" + Dash + Dash);
    if (prompt == Prompt::Wait) s.Put(58, 18, Dash + Dash + "[Wait 01 Seconds]" + Dash + Dash);
    return s.Text();
}

std::string Pictures(const std::vector<std::string>& screens) {
    std::string text;
    for (std::size_t i = 0; i < screens.size(); ++i)
        text += (i > 0 ? "\f\n" : "") + screens[i];
    return text;
}

struct PagesCase {
    const char* name;
    std::string endMode;
    bool plain;
    Prompt prompt;
};

class ViewerPagesTest : public ViewerRunTest, public ::testing::WithParamInterface<PagesCase> {};

// A file with a clear or a Return prompt between its pages gives one picture per page.
TEST_P(ViewerPagesTest, OnePicturePerPage) {
    const PagesCase& c = GetParam();
    Generate(c.endMode);
    const std::vector<NewsPage> pages = ExamplePages();
    ASSERT_GE(pages.size(), 2u);
    std::vector<std::string> screens;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The plain Return prompt ends in its form feeds and then a line end: the next
        // page starts on row 2.
        const int top = c.plain && i > 0 ? 2 : 1;
        screens.push_back(PageScreen(pages[i], c.plain, c.prompt, top));
    }
    std::vector<std::string> args = {"--text"};
    if (c.plain) args.push_back("--plain");
    const ProgramRun run = View(args);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, Pictures(screens));
    EXPECT_EQ(run.standardError, "");
}

INSTANTIATE_TEST_SUITE_P(EndModes, ViewerPagesTest,
                         ::testing::Values(PagesCase{"AnsiReturn", "R", false, Prompt::Return},
                                           PagesCase{"AnsiTenSeconds", "W", false, Prompt::Wait},
                                           PagesCase{"AnsiNoPrompt", "N", false, Prompt::None},
                                           PagesCase{"PlainReturn", "R", true, Prompt::Return}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a clear between its pages a plain file gives one picture at its end, the pages
// drawn over each other, as its callers see them.
TEST_F(ViewerRunTest, PlainPagesWithoutClearsMakeOnePicture) {
    for (const std::string mode : {"W", "N"}) {
        Generate(mode);
        const ProgramRun run = View({"--text", "news.asc"});
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(run.standardOutput.find('\f'), std::string::npos) << mode;
        EXPECT_NE(run.standardOutput.find(ExamplePages().back().subject), std::string::npos)
            << mode;
        std::filesystem::remove(work / "Kelva.txt");
    }
}

// Like a Unix tool: on a file or pipe, with neither --text nor --png, the text pictures;
// the short options are the long ones.
TEST_F(ViewerRunTest, WithoutATerminalThePicturesComeAsText) {
    Generate("R");
    const ProgramRun text = View({"--text"});
    ASSERT_EQ(text.exitCode, 0) << text.standardError;
    ASSERT_NE(text.standardOutput.find(ExamplePages().front().subject), std::string::npos);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"news.ans"}, {"-t"}, {"-tf", "news.ans"}, {"-f", "-s", "2400"}, {"-s2400"}}) {
        const ProgramRun run = View(args);
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(run.standardOutput, text.standardOutput) << ::testing::PrintToString(args);
        EXPECT_EQ(run.standardError, "");
    }
}

// The screens on the generator's standard output, piped in.
TEST_F(ViewerRunTest, StandardInputWithDash) {
    Generate("R", "", "");
    const ProgramRun generated = RunProgram(work, "kelvarine", {});
    ASSERT_EQ(generated.exitCode, 0);
    const ProgramRun fromFile = [&] {
        WriteWholeFile(work / "screens.bin", generated.standardOutput);
        return View({"--text", "screens.bin"});
    }();
    const ProgramRun run = View({"--text", "-"}, generated.standardOutput);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, fromFile.standardOutput);
    // The ANSI and plain forms of each page come one after the other there, drawn over
    // each other; the subjects show.
    for (const NewsPage& page : ExamplePages())
        EXPECT_NE(run.standardOutput.find(page.subject), std::string::npos) << page.subject;
}

struct Rgba {
    std::vector<std::uint8_t> pixels;
    unsigned width = 0;
    unsigned height = 0;
    std::array<int, 3> At(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }
};

Rgba ReadPng(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgba rgba;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return rgba;
    image.format = PNG_FORMAT_RGBA;
    rgba.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.pixels.data(), 0, nullptr)) {
        rgba.pixels.clear();
        return rgba;
    }
    rgba.width = image.width;
    rgba.height = image.height;
    return rgba;
}

// The middle pixel of a cell of the 8 x 16 font.
std::array<int, 3> CellColor(const Rgba& png, int column, int row) {
    return png.At((column - 1) * 8 + 4, (row - 1) * 16 + 8);
}

TEST_F(ViewerRunTest, PngOnePerPage) {
    Generate("R");
    const ProgramRun run = View({"--png", "pictures", "news.ans"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    std::vector<std::string> expected;
    for (std::size_t i = 1; i <= ExamplePages().size(); ++i)
        expected.push_back((i < 10 ? "news-0" : "news-") + std::to_string(i) + ".png");
    EXPECT_EQ(testing::FolderNames(work / "pictures"), expected);
    const std::array<int, 3> lightGray = {170, 170, 170};
    const std::array<int, 3> black = {0, 0, 0};
    for (const std::string& name : expected) {
        const Rgba png = ReadPng(work / "pictures" / name);
        ASSERT_EQ(png.width, 640u) << name;
        ASSERT_EQ(png.height, 400u) << name;
        EXPECT_EQ(CellColor(png, 40, 16), lightGray) << name << ": inside the body box";
        EXPECT_EQ(CellColor(png, 40, 22), black) << name << ": below the boxes";
    }
}

TEST_F(ViewerRunTest, TextAndPngTogether) {
    Generate("R");
    const ProgramRun both = View({"--png", "pictures", "--text"});
    const ProgramRun text = View({"--text"});
    EXPECT_EQ(both.exitCode, 0);
    EXPECT_EQ(both.standardOutput, text.standardOutput);
    EXPECT_EQ(testing::FolderNames(work / "pictures").size(), ExamplePages().size());
}

TEST_F(ViewerRunTest, PicturesOfStandardInputAreNamedScreen) {
    const ProgramRun run = View({"--png=out", "-"}, "hello\x01");
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(testing::FolderNames(work / "out"), std::vector<std::string>{"screen-01.png"});
}

// The picture rule on small byte streams.
struct RuleCase {
    const char* name;
    std::string bytes;
    int pictures;
};

class ViewerRuleTest : public ViewerRunTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ViewerRuleTest, PicturesTaken) {
    const RuleCase& c = GetParam();
    const ProgramRun run = View({"--text", "-"}, c.bytes);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    int separators = 0;
    for (const char ch : run.standardOutput)
        separators += ch == '\f';
    const int lines =
        static_cast<int>(std::count(run.standardOutput.begin(), run.standardOutput.end(), '\n'));
    EXPECT_EQ(lines, c.pictures * 25 + (c.pictures > 0 ? c.pictures - 1 : 0));
    EXPECT_EQ(separators, c.pictures > 0 ? c.pictures - 1 : 0);
    EXPECT_EQ(run.standardError.empty(), c.pictures > 0) << run.standardError;
}

INSTANTIATE_TEST_SUITE_P(Bytes, ViewerRuleTest,
                         ::testing::Values(RuleCase{"EmptyFile", "", 0},
                                           RuleCase{"OnlyClears", "\x0C\x1B[2J\x0C\x05", 0},
                                           RuleCase{"TextAtTheEnd", "hello", 1},
                                           RuleCase{"ReturnThenTheSameAtTheEnd", "hello\x01", 1},
                                           RuleCase{"TheSameScreenTwice",
                                                    "a\x01\x0C"
                                                    "a\x01",
                                                    1},
                                           RuleCase{"TwoPages",
                                                    "a\x01\x0C"
                                                    "b\x01\x0C",
                                                    2},
                                           RuleCase{"ClearAfterText",
                                                    "a\x1B[2J"
                                                    "b",
                                                    2},
                                           RuleCase{"WaitsOfASecondTakeNone",
                                                    "a\x17"
                                                    "b\x17"
                                                    "c",
                                                    1},
                                           RuleCase{"EraseBelowIsNoClear",
                                                    "a\x1B[H\x1B[J"
                                                    "b",
                                                    1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string message; // a part of the one line on the standard error
};

class ViewerUsageTest : public ViewerRunTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(ViewerUsageTest, OneLineAndExitOne) {
    const UsageCase& c = GetParam();
    const ProgramRun run = View(c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_NE(run.standardError.find(c.message), std::string::npos) << run.standardError;
    EXPECT_NE(run.standardError.find("--help"), std::string::npos) << run.standardError;
    EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1)
        << run.standardError;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ViewerUsageTest,
    ::testing::Values(UsageCase{"UnknownOption", {"--bogus", "news.ans"}, "'--bogus'"},
                      UsageCase{"UnknownShortOption", {"-x"}, "'-x'"},
                      UsageCase{"FileAndPlain", {"--plain", "news.asc"}, "--plain"},
                      UsageCase{"StandardInputWhenPlaying", {"-"}, "standard input: '-'"},
                      UsageCase{"TwoFiles", {"--text", "a.ans", "b.ans"}, "b.ans"},
                      UsageCase{"PngWithoutFolder", {"a.ans", "--png"}, "'--png'"},
                      UsageCase{"PngWithAnEmptyFolder", {"a.ans", "--png="}, "'--png'"},
                      UsageCase{"SpeedNotANumber", {"--speed", "fast", "a.ans"}, "fast"},
                      UsageCase{"ShortSpeedNotANumber", {"-s", "fast", "a.ans"}, "fast"},
                      UsageCase{"ShortSpeedWithoutValue", {"a.ans", "-s"}, "'-s'"},
                      UsageCase{"SpeedZero", {"--speed=0", "a.ans"}, "'0'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerRunTest, HelpAndVersion) {
    for (const std::string arg : {"-h", "--help"}) {
        const ProgramRun run = View({arg});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.standardOutput.rfind("Usage: kelvarineview [OPTION]... [FILE]\n", 0), 0u);
    }
    for (const std::string arg : {"-V", "--version"}) {
        const ProgramRun run = View({arg});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.standardOutput.rfind("kelvarineview 1.00\n", 0), 0u);
    }
}

// The run-error line as it always was, then the file on disk and the system's reason, and
// a hint where the fix is plain.
TEST_F(ViewerRunTest, AFileThatCannotBeReadIsARunErrorThatSaysWhy) {
    std::filesystem::create_directory(work / "folder.ans");
    WriteWholeFile(work / "locked.ans", "x");
    std::filesystem::permissions(work / "locked.ans", std::filesystem::perms::none);
    const std::string me = testing::AccountName(testing::UserWithoutPrivilege());
    const std::string owner =
        testing::AccountName(::geteuid()) + ":" + testing::GroupName(::getegid());
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int code;
        std::string lines;
    };
    const Case cases[] = {
        {"missing file",
         {"--text", "nothere.ans"},
         2,
         "Runtime error 2 at open nothere.ans.\n"
         "kelvarineview: nothere.ans: No such file or directory\n"},
        {"missing configuration",
         {"--text"},
         2,
         "Runtime error 2 at open kelva.cfg.\n"
         "kelvarineview: kelva.cfg: No such file or directory\n"
         "kelvarineview: hint: run kelvarineconfig in this folder first\n"},
        {"a folder",
         {"--text", "folder.ans"},
         5,
         "Runtime error 5 at open folder.ans.\n"
         "kelvarineview: folder.ans: Is a directory\n"
         "kelvarineview: hint: folder.ans is a folder, where a file should be\n"},
        {"a file it may not read",
         {"--text", "locked.ans"},
         5,
         "Runtime error 5 at open locked.ans.\n"
         "kelvarineview: locked.ans: Permission denied\n"
         "kelvarineview: hint: locked.ans is owned by " +
             owner + " with mode ----------; you are " + me + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::RunOptions options;
        options.arguments = c.args;
        testing::RunWithoutPrivilege(options);
        const ProgramRun run =
            testing::RunProgram(std::string(KELVA_BIN_DIR) + "/kelvarineview", work, options);
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_EQ(run.standardError, c.lines);
        EXPECT_EQ(run.standardOutput, "");
    }
}

TEST_F(ViewerRunTest, TheConfigurationIsFoundInAnyCase) {
    WriteWholeFile(work / "KELVA.CFG", CrLfLines({"R", "a.ans", "b.asc"}));
    WriteWholeFile(work / "a.ans", "ansi");
    WriteWholeFile(work / "b.asc", "plain");
    EXPECT_EQ(View({"--text"}).standardOutput.substr(0, 5), "ansi\n");
    EXPECT_EQ(View({"--text", "--plain"}).standardOutput.substr(0, 6), "plain\n");
}

TEST_F(ViewerRunTest, AnEmptyScreenPathIsOneLine) {
    WriteWholeFile(work / "kelva.cfg", CrLfLines({"R", "", "", "Sysop", "Board"}));
    for (const bool plain : {false, true}) {
        std::vector<std::string> args = {"--text"};
        if (plain) args.push_back("--plain");
        const ProgramRun run = View(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.standardError.find(plain ? "line 3 of kelva.cfg is empty"
                                               : "line 2 of kelva.cfg is empty"),
                  std::string::npos)
            << run.standardError;
        EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1);
    }
}

TEST_F(ViewerRunTest, APngFolderThatCannotBeMadeIsARunError) {
    WriteWholeFile(work / "a.ans", "x");
    const ProgramRun run = View({"--png", "no/such/folder", "a.ans"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.standardError, "Runtime error 3 at mkdir no/such/folder.\n"
                                 "kelvarineview: no/such/folder: No such file or directory\n");
}

} // namespace
} // namespace kelva
