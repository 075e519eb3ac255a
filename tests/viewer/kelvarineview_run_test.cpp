// The real viewer on the generator's screen files: pictures as text and PNG, the
// command line, and the failures.
#include "generator/screen_parts.h"
#include "platform/base/cp437.h"
#include "scratch_dir.h"
#include "screens/board_profile.h"
#include "screens/sauce.h"
#include "test_support/run_program.h"
#include "viewer_support.h"

#include <fcntl.h>
#include <png.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>

namespace kelva {
namespace {

using testing::CellColor;
using testing::CrLfLines;
using testing::ProgramRun;
using testing::ReadPng;
using testing::ReadWholeFile;
using testing::Rgba;
using testing::RunBuilt;
using testing::WriteWholeFile;

class ViewerRunTest : public testing::ScratchDirTest {
  protected:
    ProgramRun View(const std::vector<std::string>& args, const std::string& input = "") {
        return RunBuilt(work, "kelvarineview", args, input);
    }
    // The example news in the folder, and the generator run on it.
    void Generate(const std::string& endMode, const std::string& ansi = "news.ans",
                  const std::string& plain = "news.asc") {
        std::filesystem::copy_file(std::string(KELVA_SOURCE_DIR) + "/examples/Kelva.txt",
                                   work / "Kelva.txt");
        WriteWholeFile(work / "kelva.cfg", CrLfLines({endMode, ansi, plain, "Sysop", "Board"}));
        const ProgramRun run = RunBuilt(work, "kelvarine", {});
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
    const ProgramRun generated = RunBuilt(work, "kelvarine", {});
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

// The viewer under `timeout`, so that a hang fails as exit 124, started by `wrapper` (for
// example setpriv as another user) when one is given.
ProgramRun ViewWithin(const std::filesystem::path& folder, const std::vector<std::string>& args,
                      std::vector<std::string> wrapper = {}) {
    testing::RunOptions options;
    wrapper.insert(wrapper.end(), {"timeout", "20", std::string(KELVA_BIN_DIR) + "/kelvarineview"});
    options.arguments.assign(wrapper.begin() + 1, wrapper.end());
    options.arguments.insert(options.arguments.end(), args.begin(), args.end());
    return testing::RunProgram(wrapper.front(), folder, options);
}

bool IsPng(const std::filesystem::path& path) {
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path)) &&
           ReadWholeFile(path).rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

// Whatever stands under a picture's name is replaced by the new picture, never written
// through or waited on: the file a link names keeps its bytes, a link to nothing makes
// nothing, a FIFO does not hang the run.
TEST_F(ViewerRunTest, APictureReplacesWhatStandsUnderItsName) {
    namespace fs = std::filesystem;
    WriteWholeFile(work / "news.ans", "hello");
    const fs::path picture = work / "pictures" / "news-01.png";
    const struct {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a link to the news file", [&] { fs::create_symlink("../Kelva.txt", picture); }},
        {"a link of another user in a sticky folder",
         [&] {
             fs::permissions(work / "pictures", fs::perms::all | fs::perms::sticky_bit);
             fs::create_symlink("../Kelva.txt", picture);
             ASSERT_EQ(::lchown(picture.c_str(), 65534, 65534), 0);
         }},
        {"a link to nothing yet", [&] { fs::create_symlink("../made.png", picture); }},
        {"a hard link of the news file",
         [&] { fs::create_hard_link(work / "Kelva.txt", picture); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(picture.c_str(), 0644), 0); }},
        {"an older picture", [&] { WriteWholeFile(picture, "old"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(work / "pictures");
        fs::create_directory(work / "pictures");
        WriteWholeFile(work / "Kelva.txt", "the news");
        c.plant();
        const ProgramRun run = ViewWithin(work, {"--png", "pictures", "news.ans"});
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_TRUE(IsPng(picture));
        EXPECT_EQ(ReadWholeFile(work / "Kelva.txt"), "the news");
        EXPECT_FALSE(fs::exists(work / "made.png"));
        EXPECT_EQ(testing::FolderNames(work / "pictures"), std::vector<std::string>{"news-01.png"});
    }
}

// A user who may not replace what stands under the name (root's link in a sticky folder)
// is refused with 5; the link and the file it names stay as they are, and nothing of the
// new picture is left.
TEST_F(ViewerRunTest, APictureThatMayNotReplaceTheNameIsRefused) {
    namespace fs = std::filesystem;
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the viewer as another user";
    WriteWholeFile(work / "news.ans", "hello");
    WriteWholeFile(work / "open.txt", "anyone may write here");
    fs::permissions(work / "open.txt", static_cast<fs::perms>(0666));
    fs::create_directory(work / "pictures");
    fs::permissions(work / "pictures", fs::perms::all | fs::perms::sticky_bit);
    fs::create_symlink("../open.txt", work / "pictures" / "news-01.png");
    for (const fs::path& folder : {root, work})
        fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
    const ProgramRun run =
        ViewWithin(work, {"--png", "pictures", "news.ans"},
                   {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    EXPECT_EQ(run.exitCode, 5) << run.standardError;
    EXPECT_EQ(run.standardError.rfind("Runtime error 5 at create pictures/news-01.png.\n"
                                      "kelvarineview: pictures/news-01.png: Operation not "
                                      "permitted\n",
                                      0),
              0u)
        << run.standardError;
    EXPECT_EQ(ReadWholeFile(work / "open.txt"), "anyone may write here");
    EXPECT_TRUE(fs::is_symlink(work / "pictures" / "news-01.png"));
    EXPECT_EQ(testing::FolderNames(work / "pictures"), std::vector<std::string>{"news-01.png"});
}

// A small file system of its own, mounted for one test (root only).
class SmallFileSystem {
  public:
    explicit SmallFileSystem(const std::filesystem::path& at) : at_(at) {
        std::filesystem::create_directory(at);
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted_) fault_ = std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool Mounted() const { return mounted_; }
    const std::string& Fault() const { return fault_; }
    // Fills it to the last byte with one file.
    void Fill(const std::string& name) const {
        const int fd = ::open((at_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }

  private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string fault_;
};

// A --png into a full folder ends with 101 and leaves no picture, empty or cut short,
// and no file of its own behind.
TEST_F(ViewerRunTest, APngIntoAFullFolderLeavesNothingBehind) {
    WriteWholeFile(work / "news.ans", "hello");
    const SmallFileSystem full(work / "full");
    if (!full.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << full.Fault();
    full.Fill("filler");
    const ProgramRun run = ViewWithin(work, {"--png", "full", "news.ans"});
    EXPECT_EQ(run.exitCode, 101);
    EXPECT_EQ(run.standardError, "Runtime error 101 at write full/news-01.png.\n"
                                 "kelvarineview: full/news-01.png: No space left on device\n");
    EXPECT_EQ(testing::FolderNames(work / "full"), std::vector<std::string>{"filler"});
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

// The same bytes read as each board shows them.
struct BoardRuleCase {
    const char* name;
    std::string board;
    std::string bytes;
    int pictures;
};

class ViewerBoardRuleTest : public ViewerRunTest,
                            public ::testing::WithParamInterface<BoardRuleCase> {};

TEST_P(ViewerBoardRuleTest, PicturesTaken) {
    const BoardRuleCase& c = GetParam();
    for (const std::string option : {"--board", "-b"}) {
        const ProgramRun run = View({option, c.board, "--text", "-"}, c.bytes);
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(std::count(run.standardOutput.begin(), run.standardOutput.end(), '\f'),
                  c.pictures - 1)
            << option;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, ViewerBoardRuleTest,
    ::testing::Values(BoardRuleCase{"MysticCodes", "mystic", "a|PN|CLb|PN", 2},
                      BoardRuleCase{"MysticCodesAreTextToRa", "ra", "a|PN|CLb|PN", 1},
                      BoardRuleCase{"SynchronetCodes", "synchronet", "a@GETKEY@\x01Lb", 2},
                      BoardRuleCase{"ByteOneIsAGlyphToAnsi", "ansi", "a\x01\x0c\x01", 2},
                      BoardRuleCase{"PcBoardCodes", "pcboard", "a@WAIT@@CLS@b", 2},
                      BoardRuleCase{"WwivCodes", "wwiv", "a|{pausescr}|[Jb", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that ends in byte 26 and a SAUCE record gives the pictures of its own bytes:
// the record is not drawn, and its bytes 1 and 12 neither wait nor clear.
TEST_F(ViewerRunTest, TheFileEndsAtByteTwentySix) {
    SauceRecord record;
    record.title = "Title";
    record.fileSize = 0x010c;
    TextScreen one;
    one.Put(1, 1, "page one");
    TextScreen two;
    two.Put(1, 1, "page two");
    for (const BoardProfile& board : BoardProfiles) {
        WriteWholeFile(work / "art.ans",
                       "page one" + std::string(board.clear) + "page two\x1a" + SauceBytes(record));
        const ProgramRun run = View({"--board", std::string(board.name), "--text", "art.ans"});
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(run.standardOutput, Pictures({one.Text(), two.Text()})) << board.name;
    }
}

TEST_F(ViewerRunTest, InfoPrintsTheSauceRecord) {
    SauceRecord record;
    record.title = "Harbour Light News";
    record.author = "Ann Sysop";
    record.group = "Harbour Light";
    record.date = "20261224";
    record.fileSize = 5;
    record.flags = 0x0C;
    WriteWholeFile(work / "art.ans", "hello\x1a" + SauceBytes(record));
    const std::string expected = "Title: Harbour Light News\n"
                                 "Author: Ann Sysop\n"
                                 "Group: Harbour Light\n"
                                 "Date: 2026-12-24\n"
                                 "File size: 5 bytes\n"
                                 "Data type: 1 (character)\n"
                                 "File type: 1 (ANSI)\n"
                                 "Width: 80\n"
                                 "Lines: 25\n"
                                 "Info 3: 0\n"
                                 "Info 4: 0\n"
                                 "Comments: 0\n"
                                 "Flags: 12 (blink, 9-pixel font, stretched pixels)\n"
                                 "Font: IBM VGA\n";
    const ProgramRun run = View({"--info", "art.ans"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, expected);
    EXPECT_EQ(run.standardError, "");
    const ProgramRun piped = View({"--info", "-"}, ReadWholeFile(work / "art.ans"));
    EXPECT_EQ(piped.exitCode, 0) << piped.standardError;
    EXPECT_EQ(piped.standardOutput, expected);
}

TEST_F(ViewerRunTest, InfoSaysWhenThereIsNoRecord) {
    WriteWholeFile(work / "plain.ans", "hello\x1a");
    const ProgramRun run = View({"--info", "plain.ans"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, "plain.ans: no SAUCE record\n");
    const ProgramRun missing = View({"--info", "nothere.ans"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.standardError, "Runtime error 2 at open nothere.ans.\n"
                                     "kelvarineview: nothere.ans: No such file or directory\n");
}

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
                      UsageCase{"SpeedZero", {"--speed=0", "a.ans"}, "'0'"},
                      UsageCase{"StandardInputNamesEveryPictureOutput",
                                {"-"},
                                "only --text, --png, --html and --info read standard input"},
                      UsageCase{"HtmlWithoutFile", {"a.ans", "--html"}, "'--html'"},
                      UsageCase{"HtmlWithAnEmptyFile", {"a.ans", "--html="}, "'--html'"},
                      UsageCase{"HtmlAndTextBothOnStandardOutput",
                                {"--text", "--html", "-", "a.ans"},
                                "--text and --html - both write to the standard output"},
                      UsageCase{
                          "FontWithAnEmptyFile", {"--html=a.html", "--font=", "a.ans"}, "'--font'"},
                      UsageCase{"FontWithoutHtml", {"--font", "f.ttf", "a.ans"}, "'f.ttf'"},
                      UsageCase{"UnknownBoard",
                                {"--board", "maximus", "a.ans"},
                                "ra, synchronet, mystic, pcboard, wwiv or ansi, not 'maximus'"},
                      UsageCase{"BoardInCapitals", {"-b", "RA", "a.ans"}, "'RA'"},
                      UsageCase{"BoardWithoutName", {"a.ans", "--board"}, "'--board'"},
                      UsageCase{"InfoWithPictures", {"--info", "--text", "a.ans"}, "--text"}),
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

// Only - is the standard input: an empty name is a file that is not there, when playing
// too (the terminal is never taken).
TEST_F(ViewerRunTest, AnEmptyFileNameIsAMissingFile) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--text", ""}, {""}, {"--info", ""}, {"--png", "out", ""}}) {
        const ProgramRun run = View(args, "hello\x01");
        EXPECT_EQ(run.exitCode, 2) << args.size();
        EXPECT_EQ(run.standardError, "Runtime error 2 at open ''.\n");
        EXPECT_EQ(run.standardOutput, "");
    }
    EXPECT_FALSE(std::filesystem::exists(work / "out"));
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

// A FIFO under the configuration's name is refused at once, not waited on.
TEST_F(ViewerRunTest, AConfigurationThatIsAFifoIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo((work / "kelva.cfg").c_str(), 0644), 0);
    const ProgramRun run = ViewWithin(work, {"--text"});
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.standardError, "Runtime error 5 at open kelva.cfg.\n"
                                 "kelvarineview: kelva.cfg: not a regular file\n");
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
