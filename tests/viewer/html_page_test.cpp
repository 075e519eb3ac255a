// The web page of the pictures: its markup built from the documented colour names and
// palette, and the real viewer's pages against its text pictures, their titles, the
// font, the checker's verdict and the refusals.
#include "viewer/html_page.h"

#include "scratch_dir.h"
#include "viewer_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace kelva {
namespace {

using testing::CrLfLines;
using testing::ProgramRun;
using testing::ReadWholeFile;
using testing::RunBuilt;
using testing::WriteWholeFile;

namespace fs = std::filesystem;

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

struct Screen {
    Picture picture;
    Screen() {
        for (int i = 0; i < ScreenBytes; i += 2) {
            picture.cells[i] = ' ';
            picture.cells[i + 1] = 0x07;
        }
    }
    void Put(int column, int row, const std::string& text, std::uint8_t attr) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            picture.cells[CellOffset(column + static_cast<int>(i), row)] =
                static_cast<std::uint8_t>(text[i]);
            picture.cells[CellOffset(column + static_cast<int>(i), row) + 1] = attr;
        }
    }
    std::string Html() const {
        std::string out;
        AppendHtmlPicture(out, picture.cells);
        return out;
    }
};

const std::string PlainSpan = "<span class=\"fg-light-gray bg-black\">";

// A <pre> whose first row is `first` and whose other rows are blanks in 07h.
std::string PreWithFirstRow(const std::string& first) {
    std::string html = "<pre>" + first;
    for (int row = 2; row <= 25; ++row)
        html += "\n" + PlainSpan + std::string(80, ' ') + "</span>";
    return html + "</pre>\n";
}

TEST(HtmlPicture, ARunOfOneAttributeIsASpanNamedForItsColours) {
    struct Case {
        std::uint8_t attr;
        const char* classes;
    };
    const Case cases[] = {
        {0x1E, "fg-yellow bg-blue"},
        {0x4F, "fg-white bg-red"},
        {0x08, "fg-dark-gray bg-black"},
        {0x6D, "fg-light-magenta bg-brown"},
        {0x32, "fg-green bg-cyan"},
        {0x5B, "fg-light-cyan bg-magenta"},
        {0x29, "fg-light-blue bg-green"},
        {0x7C, "fg-light-red bg-light-gray"},
        {0x0A, "fg-light-green bg-black"},
        {0x70, "fg-black bg-light-gray"},
        {0x9E, "fg-yellow bg-blue blink"},
        {0xF0, "fg-black bg-light-gray blink"},
        {0x87, "fg-light-gray bg-black blink"},
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.Put(1, 1, "a&b", c.attr);
        EXPECT_EQ(screen.Html(),
                  PreWithFirstRow(std::string("<span class=\"") + c.classes + "\">a&amp;b</span>" +
                                  PlainSpan + std::string(77, ' ') + "</span>"))
            << c.classes;
    }
}

TEST(HtmlPicture, AnAttributeChangeInMidRowStartsAnotherSpan) {
    Screen screen;
    screen.Put(3, 1, "ab", 0x1F);
    screen.Put(5, 1, "cd", 0x4E);
    screen.Put(7, 1, "e", 0x1F);
    EXPECT_EQ(screen.Html(),
              PreWithFirstRow(PlainSpan + "  </span><span class=\"fg-white bg-blue\">ab</span>" +
                              "<span class=\"fg-yellow bg-red\">cd</span>" +
                              "<span class=\"fg-white bg-blue\">e</span>" + PlainSpan +
                              std::string(73, ' ') + "</span>"));
}

TEST(HtmlPicture, CellsAreTheirGlyphsWithTheMarkupCharactersEscaped) {
    Screen screen;
    // 0 shows blank, 255 is the no-break space, the control bytes are their glyphs.
    screen.Put(1, 1, std::string("\0\x01\x02\x03\x0F\x1B\x7F", 7), 0x07);
    screen.Put(8, 1, "\xB0\xC4\xDB<>&\"\xFF", 0x07);
    EXPECT_EQ(screen.Html(),
              PreWithFirstRow(PlainSpan +
                              " \u263A\u263B\u2665\u263C\u2190\u2302\u2591\u2500\u2588&lt;&gt;"
                              "&amp;&quot;\u00A0" +
                              std::string(65, ' ') + "</span>"));
}

// The VGA palette as the picture library draws it (its binary loader's table).
struct PaletteEntry {
    const char* name;
    const char* rgb;
};
const PaletteEntry Palette[16] = {
    {"black", "#000000"},      {"blue", "#0000aa"},          {"green", "#00aa00"},
    {"cyan", "#00aaaa"},       {"red", "#aa0000"},           {"magenta", "#aa00aa"},
    {"brown", "#aa5500"},      {"light-gray", "#aaaaaa"},    {"dark-gray", "#555555"},
    {"light-blue", "#5555ff"}, {"light-green", "#55ff55"},   {"light-cyan", "#55ffff"},
    {"light-red", "#ff5555"},  {"light-magenta", "#ff55ff"}, {"yellow", "#ffff55"},
    {"white", "#ffffff"},
};

std::string Head(const std::string& title, const std::string& font = "") {
    std::string out;
    AppendHtmlHead(out, {title, font});
    return out;
}

TEST(HtmlHead, ThePaletteOnceAndAClassForEachColour) {
    const std::string head = Head("Board News");
    std::string root = ":root {";
    for (const PaletteEntry& entry : Palette)
        root += std::string(" --") + entry.name + ": " + entry.rgb + ";";
    EXPECT_EQ(Count(head, root + " }\n"), 1u);
    for (const PaletteEntry& entry : Palette) {
        EXPECT_EQ(Count(head, entry.rgb), 1u) << entry.name;
        EXPECT_EQ(Count(head, std::string(".fg-") + entry.name + " { color: var(--" + entry.name +
                                  "); }"),
                  1u)
            << entry.name;
    }
    // No bright backgrounds: bit 7 is the blink.
    for (int c = 0; c < 16; ++c) {
        const std::string rule = std::string(".bg-") + Palette[c].name +
                                 " { background-color: var(--" + Palette[c].name + "); }";
        EXPECT_EQ(Count(head, rule), c < 8 ? 1u : 0u) << Palette[c].name;
    }
}

TEST(HtmlHead, TheCharacterBlinksOverAStillBackgroundUnlessMotionIsReduced) {
    const std::string head = Head("Board News");
    EXPECT_NE(head.find(".blink { animation: blink 1s step-end infinite; }"), std::string::npos);
    EXPECT_NE(head.find("@keyframes blink { 50% { color: transparent; } }"), std::string::npos);
    EXPECT_NE(head.find("@media (prefers-reduced-motion: reduce) { .blink { animation: none; } }"),
              std::string::npos);
}

TEST(HtmlHead, LanguageCharsetEscapedTitleAndTheCellSize) {
    const std::string head = Head("Tom & Jerry's <Board> \"BBS\" News");
    EXPECT_EQ(head.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                         "<title>Tom &amp; Jerry's &lt;Board&gt; &quot;BBS&quot; News</title>\n",
                         0),
              0u)
        << head;
    for (const char* rule :
         {"body { margin: 0;", "width: 640px;", "height: 400px;",
          "font-size: 16px; line-height: 16px;", "font-family: \"Px IBM VGA8\", monospace;"})
        EXPECT_EQ(Count(head, rule), 1u) << rule;
    // Nothing to run and nothing from outside the page.
    for (const char* part : {"<script", "url(", "@import", "@font-face", "http", "<link"})
        EXPECT_EQ(head.find(part), std::string::npos) << part;
}

TEST(HtmlHead, AFontIsEmbeddedAsADataUrlUnderAFamilyOfThePagesOwn) {
    struct Case {
        std::string font;
        const char* url; // base64 from RFC 4648's alphabet, worked out by hand
    };
    const Case cases[] = {
        {std::string("OTTO\0\1foobar", 12), "data:font/otf;base64,T1RUTwABZm9vYmFy"},
        {std::string("wOFF\0\1foobar!", 13), "data:font/woff;base64,d09GRgABZm9vYmFyIQ=="},
        {std::string("true\0\1foobar!?", 14), "data:font/ttf;base64,dHJ1ZQABZm9vYmFyIT8="},
        {std::string("\0\1\0\0\0\1foobar", 12), "data:font/ttf;base64,AAEAAAABZm9vYmFy"},
    };
    for (const Case& c : cases) {
        const std::string head = Head("Board News", c.font);
        EXPECT_EQ(Count(head, "@font-face"), 1u);
        EXPECT_EQ(Count(head, std::string("@font-face { font-family: \"Kelvarine PC\"; src: url(") +
                                  c.url + "); }\n"),
                  1u)
            << head.substr(0, 300);
        EXPECT_EQ(Count(head, "font-family: \"Kelvarine PC\", \"Px IBM VGA8\", monospace;"), 1u);
    }
}

TEST(HtmlHead, FontMediaTypeByTheFirstBytes) {
    struct Case {
        std::string bytes;
        const char* type;
    };
    const Case cases[] = {
        {std::string("\0\1\0\0", 4) + std::string(8, 'x'), "font/ttf"},
        {"true" + std::string(8, 'x'), "font/ttf"},
        {"OTTO" + std::string(8, 'x'), "font/otf"},
        {"wOFF" + std::string(8, 'x'), "font/woff"},
        {"wOF2" + std::string(8, 'x'), "font/woff2"},
        {"OTTO" + std::string(7, 'x'), nullptr}, // shorter than a font's table directory
        {"<svg" + std::string(8, 'x'), nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const char* type = FontMediaType(c.bytes);
        EXPECT_EQ(type == nullptr ? "none" : std::string(type), c.type == nullptr ? "none" : c.type)
            << c.bytes;
    }
}

TEST(HtmlPage, HeadPicturesInOrderFoot) {
    std::vector<Picture> pictures(2);
    Screen one;
    one.Put(1, 1, "one", 0x1E);
    Screen two;
    two.Put(1, 1, "two", 0x1E);
    pictures[0] = one.picture;
    pictures[1] = two.picture;
    const HtmlPageHead head{"Board News", ""};
    EXPECT_EQ(HtmlPage(head, pictures),
              Head("Board News") + one.Html() + two.Html() + "</body>\n</html>\n");
    EXPECT_EQ(HtmlPage(head, {}), Head("Board News") + "</body>\n</html>\n");
}

// The real viewer.
class HtmlRunTest : public testing::ScratchDirTest {
  protected:
    ProgramRun View(const std::vector<std::string>& args, const std::string& input = "") {
        return RunBuilt(work, "kelvarineview", args, input);
    }
    void GenerateExample() {
        fs::copy_file(std::string(KELVA_SOURCE_DIR) + "/examples/Kelva.txt", work / "Kelva.txt");
        fs::copy_file(std::string(KELVA_SOURCE_DIR) + "/examples/kelva.cfg", work / "kelva.cfg");
        ASSERT_EQ(RunBuilt(work, "kelvarine", {}).exitCode, 0);
    }
};

// A line of a <pre> as --text gives it: without the blanks at its end (blanks and
// no-break spaces, as characters 32, 0 and 255 show).
std::string CutBlanks(std::string line) {
    for (;;) {
        if (!line.empty() && line.back() == ' ') {
            line.pop_back();
        } else if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\u00A0") == 0) {
            line.resize(line.size() - 2);
        } else {
            return line;
        }
    }
}

std::size_t Glyphs(const std::string& utf8) {
    std::size_t n = 0;
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Each <pre> holds 25 lines of 80 glyphs, the matching --text picture with its blanks.
void ExpectTextOfPictures(const std::string& page, const std::string& text,
                          const std::string& what) {
    std::vector<std::string> pictures;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = text.find("\f\n", at);
        pictures.push_back(text.substr(at, end == std::string::npos ? end : end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    const std::vector<std::string> pres = testing::PreTexts(page);
    ASSERT_EQ(pres.size(), pictures.size()) << what;
    for (std::size_t i = 0; i < pres.size(); ++i) {
        const std::vector<std::string> lines = testing::SplitLines(pres[i]);
        const std::vector<std::string> expected = testing::SplitLines(pictures[i]);
        ASSERT_EQ(lines.size(), 25u) << what << " picture " << i + 1;
        ASSERT_EQ(expected.size(), 25u) << what << " picture " << i + 1;
        for (std::size_t row = 0; row < 25; ++row) {
            EXPECT_EQ(Glyphs(lines[row]), 80u)
                << what << " picture " << i + 1 << " row " << row + 1;
            EXPECT_EQ(CutBlanks(lines[row]), expected[row])
                << what << " picture " << i + 1 << " row " << row + 1;
        }
    }
}

TEST_F(HtmlRunTest, TheExamplesPagesHoldItsTextPictures) {
    GenerateExample();
    const ProgramRun run = View({"--html", "page.html", "--text", "news.ans"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");
    const std::string page = ReadWholeFile(work / "page.html");
    EXPECT_EQ(Count(page, "<pre>"), 4u);
    ExpectTextOfPictures(page, run.standardOutput, "example");
    EXPECT_EQ(View({"--text", "news.ans"}).standardOutput, run.standardOutput)
        << "--html leaves --text as it was";
}

// The page reads a board's screens through the same profile as the other pictures: the
// example written for Synchronet gives the pages of the default run, and read as the
// default it would not (its codes would show as text).
TEST_F(HtmlRunTest, APageOfABoardsScreensHoldsTheSamePictures) {
    GenerateExample();
    const std::string plain = View({"--text", "news.ans"}).standardOutput;
    ASSERT_EQ(RunBuilt(work, "kelvarine", {"--board", "synchronet"}).exitCode, 0);
    const ProgramRun run = View({"--board", "synchronet", "--html", "page.html", "news.ans"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const std::string page = ReadWholeFile(work / "page.html");
    ExpectTextOfPictures(page, plain, "synchronet");
    ASSERT_EQ(View({"--html", "ra.html", "news.ans"}).exitCode, 0);
    EXPECT_NE(ReadWholeFile(work / "ra.html").find("ETKEY@"), std::string::npos);
    EXPECT_EQ(page.find("ETKEY@"), std::string::npos);
}

struct TextCase {
    const char* name;
    std::string bytes;
    std::string markup; // a part of the page
};

class HtmlTextTest : public HtmlRunTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(HtmlTextTest, EachPreIsItsTextPicture) {
    const TextCase& c = GetParam();
    const ProgramRun html = View({"--html", "-", "-"}, c.bytes);
    const ProgramRun text = View({"--text", "-"}, c.bytes);
    ASSERT_EQ(html.exitCode, 0) << html.standardError;
    ASSERT_EQ(text.exitCode, 0) << text.standardError;
    ExpectTextOfPictures(html.standardOutput, text.standardOutput, c.name);
    EXPECT_NE(html.standardOutput.find(c.markup), std::string::npos) << html.standardOutput;
}

// Every control byte that a screen file draws as its glyph.
// Not those it acts on: the board's 1, 5, 12 and 23, BEL, BS, TAB, LF, CR and ESC, and
// 26, which ends a screen file.
std::string ControlGlyphs() {
    const std::string acted = {1, 5, 7, 8, 9, 10, 12, 13, 23, 26, 27};
    std::string bytes;
    for (char b = 0; b < 32; ++b)
        if (acted.find(b) == std::string::npos) bytes += b;
    return bytes + "\x7F";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HtmlTextTest,
    ::testing::Values(
        TextCase{"AttributeChangeInMidLine", "ab\x1B[1;31mcd\x1B[0mef",
                 "<span class=\"fg-light-gray bg-black\">ab</span>"
                 "<span class=\"fg-light-red bg-black\">cd</span>"
                 "<span class=\"fg-light-gray bg-black\">ef"},
        TextCase{"Blink", "\x1B[5;33;44mblink\x1B[0m",
                 "<span class=\"fg-brown bg-blue blink\">blink</span>"},
        TextCase{"Reverse", "\x1B[1;7;32mrev\x1B[0m",
                 "<span class=\"fg-dark-gray bg-green\">rev</span>"},
        TextCase{"EveryControlGlyph", ControlGlyphs(),
                 " \u263B\u2665\u2666\u2660\u2642\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6"
                 "\u00A7\u25AC\u2191\u2193\u221F\u2194\u25B2\u25BC\u2302"},
        TextCase{"MarkupCharacters", "a & b < c > d \"e\"\r\n<<&&>>",
                 "a &amp; b &lt; c &gt; d &quot;e&quot;"},
        TextCase{"TwoPictures", "one\x01\x0Ctwo", "two"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TitleCase {
    const char* name;
    std::vector<std::string> config; // CR LF lines of kelva.cfg; none: no file
    std::string raw;                 // or its bytes as they stand
    std::vector<std::string> args;
    std::string title;
};

class HtmlTitleTest : public HtmlRunTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(HtmlTitleTest, BoardNameOrFileName) {
    const TitleCase& c = GetParam();
    fs::create_directory(work / "pages");
    WriteWholeFile(work / "pages" / "news.ans", "hello");
    if (!c.config.empty()) WriteWholeFile(work / "kelva.cfg", CrLfLines(c.config));
    if (!c.raw.empty()) WriteWholeFile(work / "KELVA.CFG", c.raw);
    std::vector<std::string> args = {"--html", "page.html"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = View(args, "hello");
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");
    const std::string page = ReadWholeFile(work / "page.html");
    EXPECT_NE(page.find("<title>" + c.title + "</title>"), std::string::npos)
        << page.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, HtmlTitleTest,
    ::testing::Values(
        TitleCase{"BoardName",
                  {"R", "a", "b", "Sysop", "The Board"},
                  "",
                  {"pages/news.ans"},
                  "The Board News"},
        TitleCase{"CodePageAndEscapes",
                  {"R", "a", "b", "Sysop", "R\x84tt & <Co>"},
                  "",
                  {"pages/news.ans"},
                  "R\u00E4tt &amp; &lt;Co&gt; News"},
        TitleCase{"NoConfiguration", {}, "", {"pages/news.ans"}, "news.ans"},
        TitleCase{"EmptyName", {"R", "a", "b", "Sysop", ""}, "", {"pages/news.ans"}, "news.ans"},
        TitleCase{"ShortConfiguration", {"R", "a"}, "", {"pages/news.ans"}, "news.ans"},
        TitleCase{"StandardInput", {}, "", {"-"}, "screen"},
        TitleCase{"StandardInputWithABoard",
                  {"R", "a", "b", "Sysop", "The Board"},
                  "",
                  {"-"},
                  "The Board News"},
        TitleCase{"NameFoundInAnyCase",
                  {},
                  "R\r\na\r\nb\r\nSysop\r\nUpper Board\r\n",
                  {"pages/news.ans"},
                  "Upper Board News"},
        TitleCase{
            "LoneLineFeedsAreText", {}, "R\na\nb\nSysop\nBoard\n", {"pages/news.ans"}, "news.ans"},
        TitleCase{"CtrlZEndsTheFile",
                  {},
                  "R\r\na\r\nb\r\nSysop\r\n\x1A"
                  "Board\r\n",
                  {"pages/news.ans"},
                  "news.ans"},
        TitleCase{"CutAt255",
                  {},
                  "R\r\na\r\nb\r\nSysop\r\n" + std::string(300, 'x') + "\r\n",
                  {"pages/news.ans"},
                  std::string(255, 'x') + " News"},
        TitleCase{"WithNoFileTheScreenOfTheConfiguration",
                  {"R", "pages/news.ans", "b", "Sysop", ""},
                  "",
                  {},
                  "news.ans"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HtmlRunTest, AConfigurationThatIsNoFileGivesTheFileName) {
    WriteWholeFile(work / "news.ans", "hello");
    for (const char* kind : {"folder", "fifo"}) {
        if (std::string(kind) == "folder") {
            fs::create_directory(work / "kelva.cfg");
        } else {
            ASSERT_EQ(::mkfifo("kelva.cfg", 0600), 0);
        }
        const ProgramRun run = View({"--html", "page.html", "news.ans"});
        EXPECT_EQ(run.exitCode, 0) << kind << ": " << run.standardError;
        EXPECT_NE(ReadWholeFile(work / "page.html").find("<title>news.ans</title>"),
                  std::string::npos)
            << kind;
        fs::remove(work / "kelva.cfg");
    }
}

std::string TidyOn(const fs::path& page) {
    testing::RunOptions options;
    options.arguments = {"-e", "-q", page.string()};
    options.console = testing::Console::Detached;
    const ProgramRun run = testing::RunProgram("tidy", page.parent_path(), options);
    return run.exitCode == 0 ? ""
                             : "exit " + std::to_string(run.exitCode) + ": " + run.standardError;
}

TEST_F(HtmlRunTest, TheCheckerFindsNothingToSay) {
    if (::system("command -v tidy >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tidy is not installed (Debian: tidy)";
    GenerateExample();
    WriteWholeFile(work / "font.otf", std::string("OTTO\0\1foobar", 12));
    ASSERT_EQ(View({"--html", "plain.html", "news.ans"}).exitCode, 0);
    ASSERT_EQ(View({"--html", "font.html", "--font", "font.otf", "news.ans"}).exitCode, 0);
    ASSERT_EQ(View({"--html", "markup.html", "-"}, "a & b < c > d \"e\"\x1B[5;7mx").exitCode, 0);
    ASSERT_EQ(View({"--html", "none.html", "-"}, "").exitCode, 0);
    for (const char* page : {"plain.html", "font.html", "markup.html", "none.html"})
        EXPECT_EQ(TidyOn(work / page), "") << page;
}

TEST_F(HtmlRunTest, ThePageReplacesASymlinkAndNeverWritesThroughIt) {
    WriteWholeFile(work / "news.ans", "hello");
    WriteWholeFile(root / "victim.txt", "keep me");
    fs::create_symlink(root / "victim.txt", work / "page.html");
    const ProgramRun run = View({"--html", "page.html", "news.ans"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(ReadWholeFile(root / "victim.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(work / "page.html"));
    const std::string page = ReadWholeFile(work / "page.html");
    EXPECT_NE(page.find("hello"), std::string::npos);
    EXPECT_EQ(View({"--html", "-", "news.ans"}).standardOutput, page) << "the same on a pipe";
    EXPECT_EQ(testing::FolderNames(work), (std::vector<std::string>{"news.ans", "page.html"}))
        << "no temporary file left";
}

TEST_F(HtmlRunTest, AFontFileThatIsMissingOrNoFont) {
    WriteWholeFile(work / "news.ans", "hello");
    const ProgramRun missing = View({"--html", "page.html", "--font", "nofont.ttf", "news.ans"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.standardError, "Runtime error 2 at open nofont.ttf.\n"
                                     "kelvarineview: nofont.ttf: No such file or directory\n");
    WriteWholeFile(work / "notes.txt", "these are no glyphs");
    const ProgramRun notFont = View({"--html", "page.html", "--font", "notes.txt", "news.ans"});
    EXPECT_EQ(notFont.exitCode, 1);
    EXPECT_NE(notFont.standardError.find("notes.txt is no font file"), std::string::npos);
    EXPECT_EQ(std::count(notFont.standardError.begin(), notFont.standardError.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists(work / "page.html")) << "no page begun";
}

TEST_F(HtmlRunTest, ABlankScreenFileGivesAPageWithoutPictures) {
    const ProgramRun run = View({"--html", "-", "-"}, "\x1B[2J");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Count(run.standardOutput, "<pre"), 0u);
    EXPECT_NE(run.standardOutput.find("</html>\n"), std::string::npos);
    EXPECT_NE(run.standardError.find("no picture"), std::string::npos);
}

TEST_F(HtmlRunTest, PngsTextAndPageTogether) {
    GenerateExample();
    const ProgramRun run = View({"--png", "png", "--text", "--html", "page.html"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(testing::FolderNames(work / "png").size(), 4u);
    ExpectTextOfPictures(ReadWholeFile(work / "page.html"), run.standardOutput, "together");
    EXPECT_NE(ReadWholeFile(work / "page.html").find("<title>The Kelvarine Board News</title>"),
              std::string::npos);
}

} // namespace
} // namespace kelva
