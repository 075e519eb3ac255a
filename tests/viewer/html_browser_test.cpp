// The viewer's web page in a real browser: headless Chromium draws the page made with the
// PC font embedded, and each cell's middle pixel must be the same pixel of the matching
// PNG. Pages with their colours tampered with must fail the same comparison, so that it
// is known to see a wrong palette entry or a span's colours swapped. Skipped, with a
// message, where Chromium or Debian's fonts-pc is missing.
#include "scratch_dir.h"
#include "viewer_support.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <sstream>

namespace kelva {
namespace {

using testing::ProgramRun;
using testing::RunBuilt;

namespace fs = std::filesystem;

constexpr int BlockHeight = 400;
// Blocks in one screenshot: a taller window than this is more than the browser draws in
// one piece.
constexpr int BlocksAShot = 40;

// The first line a program prints, or "".
std::string FirstLine(const std::string& program, const std::vector<std::string>& args) {
    testing::RunOptions options;
    options.arguments = args;
    options.console = testing::Console::Detached;
    const ProgramRun run = testing::RunProgram(program, fs::current_path(), options);
    if (run.exitCode != 0) return "";
    return run.standardOutput.substr(0, run.standardOutput.find('\n'));
}

std::string ProgramOnPath(const std::string& name) {
    std::istringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    for (std::string folder; std::getline(path, folder, ':');) {
        const fs::path file = fs::path(folder) / name;
        if (!folder.empty() && ::access(file.c_str(), X_OK) == 0) return file;
    }
    return "";
}

// Debian's fonts-pc "Px IBM VGA8", by fontconfig or by the package's file list.
std::string PcFontFile() {
    std::string file = FirstLine("fc-list", {"-f", "%{file}\n", "Px IBM VGA8"});
    if (!file.empty() && fs::exists(file)) return file;
    testing::RunOptions options;
    options.arguments = {"-L", "fonts-pc"};
    options.console = testing::Console::Detached;
    const ProgramRun run = testing::RunProgram("dpkg", fs::current_path(), options);
    std::istringstream lines(run.standardOutput);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 16 && line.substr(line.size() - 16) == "/Px_IBM_VGA8.ttf") return line;
    return "";
}

// The ANSI colour numbers of the PC colours 0-7 (ANSI counts red, green, yellow first).
constexpr int AnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Every attribute from 00h to FFh in turn, as a blank (its background), a full block
// (its foreground) and two letters, then the code page's glyphs that a screen file can
// draw in one attribute.
std::string AllAttributes() {
    std::string bytes;
    for (int attribute = 0; attribute < 256; ++attribute) {
        const int fg = attribute & 0x0F;
        const int bg = (attribute >> 4) & 0x07;
        bytes += "\x1B[0;";
        if ((attribute & 0x80) != 0) bytes += "5;";
        if ((fg & 0x08) != 0) bytes += "1;";
        bytes += "3" + std::to_string(AnsiOfPc[fg & 7]) + ";4" + std::to_string(AnsiOfPc[bg]) +
                 "m \xDBKw";
    }
    bytes += "\x1B[0;1;37;44m";
    // Not the bytes the screen acts on: the board's 1, 5, 12, 23, BEL, BS, TAB, LF, CR,
    // ESC, and 26, which ends a screen file. Nor the four glyphs that the PNGs' font
    // draws otherwise than the VGA's own, which the PC font copies: its Å, É, ε and ·
    // differ at their middle pixel.
    const std::string left = {1,  5,  7,  8,      9,      10,     12,    13,
                              23, 26, 27, '\x8F', '\x90', '\xEE', '\xFA'};
    for (int b = 0; b < 256; ++b)
        if (left.find(static_cast<char>(b)) == std::string::npos) bytes += static_cast<char>(b);
    return bytes;
}

class HtmlBrowserTest : public testing::ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        chromium = ProgramOnPath("chromium");
        if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (Debian: chromium)";
        font = PcFontFile();
        if (font.empty()) GTEST_SKIP() << "Px IBM VGA8 is not installed (Debian: fonts-pc)";
    }

    // The page of the screen file (or of `input` for "-") with the PC font in it, and
    // the PNGs of the same pictures.
    std::string MakePage(const std::string& file, const std::string& input = "") {
        const ProgramRun run =
            RunBuilt(work, "kelvarineview",
                     {"--html", "page.html", "--font", font, "--png", "png", file}, input);
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        return testing::ReadWholeFile(work / "page.html");
    }

    std::vector<testing::Rgba> Pngs() {
        std::vector<testing::Rgba> pngs;
        for (const std::string& name : testing::FolderNames(work / "png"))
            pngs.push_back(testing::ReadPng(work / "png" / name));
        return pngs;
    }

    // A screenshot of `page`, `blocks` pictures tall, at one pixel to the CSS pixel and
    // with motion reduced (the blink stands still).
    testing::Rgba Screenshot(const std::string& page, int blocks) {
        testing::WriteWholeFile(work / "shot.html", page);
        const fs::path profile = root / ("profile" + std::to_string(++shots));
        fs::create_directory(profile);
        const fs::path shot = root / ("shot" + std::to_string(shots) + ".png");
        testing::RunOptions options;
        options.console = testing::Console::Detached;
        options.keepOutput = false;
        options.environment = {"HOME=" + root.string()};
        if (::geteuid() == 0) options.arguments.push_back("--no-sandbox");
        for (const std::string arg :
             {"--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", "--force-device-scale-factor=1",
              "--force-prefers-reduced-motion"})
            options.arguments.push_back(arg);
        options.arguments.push_back("--user-data-dir=" + profile.string());
        options.arguments.push_back("--window-size=640," + std::to_string(BlockHeight * blocks));
        options.arguments.push_back("--screenshot=" + shot.string());
        options.arguments.push_back("file://" + (work / "shot.html").string());
        const ProgramRun run = testing::RunProgram(chromium, work, options);
        EXPECT_EQ(run.exitCode, 0) << "chromium failed";
        testing::Rgba image = testing::ReadPng(shot);
        EXPECT_EQ(image.width, 640u);
        EXPECT_EQ(image.height, static_cast<unsigned>(BlockHeight * blocks));
        return image;
    }

    std::string chromium;
    std::string font;
    int shots = 0;
};

// The cells of block `block` of the screenshot whose middle pixel is not the PNG's.
int Mismatches(const testing::Rgba& shot, int block, const testing::Rgba& png,
               std::string* first = nullptr) {
    if (shot.height < static_cast<unsigned>(BlockHeight * (block + 1)) || png.height != 400u)
        return -1;
    int wrong = 0;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const auto seen = testing::CellColor(shot, column, row, block * BlockHeight);
            const auto drawn = testing::CellColor(png, column, row);
            if (seen == drawn) continue;
            if (wrong++ == 0 && first != nullptr) {
                *first = "column " + std::to_string(column) + " row " + std::to_string(row) + ": " +
                         std::to_string(seen[0]) + "," + std::to_string(seen[1]) + "," +
                         std::to_string(seen[2]) + " instead of " + std::to_string(drawn[0]) + "," +
                         std::to_string(drawn[1]) + "," + std::to_string(drawn[2]);
            }
        }
    }
    return wrong;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The page with its pictures replaced by copies of its first, one for each opening tag.
std::string WithBlocks(const std::string& page, const std::vector<std::string>& openings) {
    const std::size_t start = page.find("<pre>");
    const std::size_t end = page.find("</pre>", start) + 6;
    const std::string inner = page.substr(start + 5, end - start - 5);
    std::string out = page.substr(0, start);
    for (const std::string& opening : openings)
        out += opening + inner + "\n";
    return out + page.substr(page.find("</body>"));
}

TEST_F(HtmlBrowserTest, TheExamplePagesLookAsTheirPngs) {
    fs::copy_file(std::string(KELVA_SOURCE_DIR) + "/examples/Kelva.txt", work / "Kelva.txt");
    fs::copy_file(std::string(KELVA_SOURCE_DIR) + "/examples/kelva.cfg", work / "kelva.cfg");
    ASSERT_EQ(RunBuilt(work, "kelvarine", {}).exitCode, 0);
    const std::string page = MakePage("news.ans");
    EXPECT_EQ(Count(page, "@font-face"), 1u);
    EXPECT_EQ(Count(page, "src: url(data:font/ttf;base64,"), 1u);
    const std::vector<testing::Rgba> pngs = Pngs();
    ASSERT_EQ(pngs.size(), 4u);
    const testing::Rgba shot = Screenshot(page, 4);
    for (int block = 0; block < 4; ++block) {
        std::string first;
        EXPECT_EQ(Mismatches(shot, block, pngs[block], &first), 0)
            << "picture " << block + 1 << ", first at " << first;
    }
}

TEST_F(HtmlBrowserTest, EveryAttributeLooksAsInThePng) {
    const std::string page = MakePage("-", AllAttributes());
    const std::vector<testing::Rgba> pngs = Pngs();
    ASSERT_EQ(pngs.size(), 1u);
    std::string first;
    EXPECT_EQ(Mismatches(Screenshot(page, 1), 0, pngs[0], &first), 0) << "first at " << first;
}

// Each of the 120 swaps of two palette entries, one block each (the entries set anew on
// the block's <pre>), and the same swap made in the page's own palette.
TEST_F(HtmlBrowserTest, ASwapOfTwoPaletteEntriesShows) {
    const std::string page = MakePage("-", AllAttributes());
    const std::vector<testing::Rgba> pngs = Pngs();
    ASSERT_EQ(pngs.size(), 1u);
    // The palette as the page defines it, each entry "--NAME: #rrggbb;".
    std::vector<std::pair<std::string, std::string>> entries;
    const std::size_t root = page.find(":root {");
    for (std::size_t at = page.find("--", root); at < page.find('}', root);
         at = page.find("--", at + 1)) {
        const std::size_t colon = page.find(':', at);
        entries.emplace_back(page.substr(at, colon - at), page.substr(colon + 2, 7));
    }
    ASSERT_EQ(entries.size(), 16u);
    std::vector<std::string> swaps;
    std::vector<std::string> openings;
    for (std::size_t a = 0; a < 16; ++a) {
        for (std::size_t b = a + 1; b < 16; ++b) {
            swaps.push_back(entries[a].first + " with " + entries[b].first);
            openings.push_back("<pre style=\"" + entries[a].first + ": " + entries[b].second +
                               "; " + entries[b].first + ": " + entries[a].second + "\">");
        }
    }
    for (std::size_t first = 0; first < openings.size(); first += BlocksAShot) {
        const std::size_t end = std::min(openings.size(), first + BlocksAShot);
        const std::vector<std::string> part(openings.begin() + first, openings.begin() + end);
        const testing::Rgba shot =
            Screenshot(WithBlocks(page, part), static_cast<int>(part.size()));
        for (std::size_t i = 0; i < part.size(); ++i)
            EXPECT_GT(Mismatches(shot, static_cast<int>(i), pngs[0]), 0) << swaps[first + i];
    }

    // Blue and green swapped in the palette itself.
    std::string swapped = page;
    const std::string blue = "--blue: #0000aa;";
    const std::string green = "--green: #00aa00;";
    ASSERT_NE(swapped.find(blue), std::string::npos);
    ASSERT_NE(swapped.find(green), std::string::npos);
    swapped.replace(swapped.find(blue), blue.size(), "--blue: #00aa00;");
    swapped.replace(swapped.find(green), green.size(), "--green: #0000aa;");
    EXPECT_GT(Mismatches(Screenshot(swapped, 1), 0, pngs[0]), 0);
}

TEST_F(HtmlBrowserTest, OneSpanWithItsColoursSwappedShows) {
    const std::string page = MakePage("-", AllAttributes());
    const std::vector<testing::Rgba> pngs = Pngs();
    ASSERT_EQ(pngs.size(), 1u);
    // Attribute 14h, red on blue, once: blue on red.
    const std::string span = "<span class=\"fg-red bg-blue\">";
    ASSERT_EQ(Count(page, span), 1u);
    std::string swapped = page;
    swapped.replace(swapped.find(span), span.size(), "<span class=\"fg-blue bg-red\">");
    const testing::Rgba shot = Screenshot(WithBlocks(page, {"<pre>"}), 1);
    EXPECT_EQ(Mismatches(shot, 0, pngs[0]), 0) << "the page as it was, through the same steps";
    // The four cells of the run: a blank, a block and two letters.
    const int wrong = Mismatches(Screenshot(swapped, 1), 0, pngs[0]);
    EXPECT_GT(wrong, 0);
    EXPECT_LE(wrong, 4);
}

} // namespace
} // namespace kelva
