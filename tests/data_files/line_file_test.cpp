#include "data_files/line_file.h"

#include "scratch_dir.h"

#include <algorithm>

namespace kelva {
namespace {

using testing::WriteWholeFile;

class LineFileTest : public testing::ScratchDirTest {
  protected:
    // The lines that `count` reads of a file holding `bytes` give, and whether the file is
    // at its end afterwards.
    std::vector<std::string> ReadLines(const std::string& bytes, int count, bool& atEnd) {
        WriteWholeFile("lines.txt", bytes);
        DosFile file;
        OpenRead(file, "lines.txt");
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i)
            lines.push_back(ReadLine(file));
        atEnd = AtEndOfFile(file);
        CloseFile(file);
        return lines;
    }
};

struct LineCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    bool atEnd;
};

const std::string X255(255, 'x');

// Every line rule, and the lines a file of such bytes gives.
const std::vector<LineCase>& LineRuleCases() {
    static const std::vector<LineCase> cases = {
        {"CR LF ends", "abc\r\ndef\r\n", {"abc", "def", "", ""}, true},
        {"lone CR ends", "a\rb\rc", {"a", "b", "c"}, true},
        {"lone LF is a character", "a\nb\r\nc\n", {"a\nb", "c\n"}, true},
        {"LF before CR stays", "a\n\rb", {"a\n", "b"}, true},
        {"CR CR LF", "a\r\r\nb\r\n", {"a", "", "b"}, true},
        {"LF only after its CR", "a\r\n\nb\r\n", {"a", "\nb"}, true},
        {"no final line end", "abc", {"abc", ""}, true},
        {"empty file", "", {"", "", ""}, true},
        {"empty lines", "\r\n\r\nx\r\n", {"", ""}, false},
        {"255 kept whole", X255 + "\r\nnext\r\n", {X255, "next"}, true},
        {"256 cut", X255 + "y\r\nnext\r\n", {X255, "next"}, true},
        {"tail skipped", X255 + std::string(745, 'y') + "\nz\rnext", {X255, "next"}, true},
        {"Ctrl-Z mid-line",
         "ab\x1a"
         "cd\r\nef\r\n",
         {"ab", "", ""},
         true},
        {"Ctrl-Z in a skipped tail",
         X255 + "yy\x1a"
                "zz\r\nnext\r\n",
         {X255, ""},
         true},
        {"Ctrl-Z after a line",
         "ab\r\n\x1a"
         "cd\r\n",
         {"ab"},
         true},
        {"Ctrl-Z between CR and LF", "ab\r\x1a\ncd", {"ab", "", ""}, true},
        {"control and high bytes", "\x01\xc4\xb3\x7f\r\n", {"\x01\xc4\xb3\x7f"}, true},
        {"line ends with CR before the end", "ab\r", {"ab"}, true},
    };
    return cases;
}

TEST_F(LineFileTest, ReadsByTheLineRules) {
    for (const LineCase& c : LineRuleCases()) {
        bool atEnd = false;
        EXPECT_EQ(ReadLines(c.bytes, static_cast<int>(c.lines.size()), atEnd), c.lines) << c.what;
        EXPECT_EQ(atEnd, c.atEnd) << c.what;
    }
}

// The read buffer holds 64 KiB: a CR as its last byte with the LF as the first of the
// next fill, and a long line whose skipped tail runs into the next fill.
std::string AcrossTheBufferEdge(std::vector<std::string>& expected) {
    const std::size_t edge = 64 * 1024;
    std::string bytes;
    for (int i = 0; i < 5400; ++i) {
        bytes += "0123456789\r\n";
        expected.push_back("0123456789");
    }
    bytes += std::string(edge - 1 - bytes.size(), 'a');
    expected.push_back(std::string(255, 'a'));
    bytes += "\r\n";
    bytes += std::string(edge, 'b') + "\r\nafter\r\n";
    expected.push_back(std::string(255, 'b'));
    expected.push_back("after");
    EXPECT_EQ(bytes[edge - 1], '\r');
    return bytes;
}

TEST_F(LineFileTest, LinesAcrossTheBufferEdge) {
    std::vector<std::string> expected;
    const std::string bytes = AcrossTheBufferEdge(expected);
    bool atEnd = false;
    EXPECT_EQ(ReadLines(bytes, static_cast<int>(expected.size()), atEnd), expected);
    EXPECT_TRUE(atEnd);
}

// Lines taken from the buffer together are the lines that reading one by one gives; when
// they are not all there, none is taken and reading goes on as before.
TEST_F(LineFileTest, LinesTakenTogetherAreTheLinesReadOneByOne) {
    std::vector<LineCase> cases = LineRuleCases();
    LineCase edge{"across the buffer edge", "", {}, true};
    edge.bytes = AcrossTheBufferEdge(edge.lines);
    cases.push_back(edge);
    // Line ends at every place in the blocks the search looks at.
    LineCase lengths{"lines of every length to 200", "", {}, true};
    for (int n = 0; n <= 200; ++n)
        lengths.bytes += std::string(n, static_cast<char>('a' + n % 26)) + (n % 3 ? "\r\n" : "\r");
    cases.push_back(lengths);
    for (const LineCase& c : cases) {
        WriteWholeFile("lines.txt", c.bytes);
        for (std::size_t count : {1, 2, 3, 24}) {
            DosFile byOne;
            DosFile together;
            OpenRead(byOne, "lines.txt");
            OpenRead(together, "lines.txt");
            std::vector<std::string_view> taken(count);
            int takenLines = 0;
            while (!AtEndOfFile(byOne)) {
                ASSERT_FALSE(AtEndOfFile(together)) << c.what << ", " << count;
                if (TakeBufferedLines(together, taken.data(), count)) {
                    for (std::string_view line : taken)
                        EXPECT_EQ(line, ReadLine(byOne)) << c.what << ", " << count;
                    takenLines += static_cast<int>(count);
                } else {
                    EXPECT_EQ(ReadLine(together), ReadLine(byOne)) << c.what << ", " << count;
                }
            }
            EXPECT_TRUE(AtEndOfFile(together)) << c.what << ", " << count;
            // With a CR after the lines' ends, the first take finds them all.
            const std::string text = c.bytes.substr(0, c.bytes.find('\x1a'));
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')) > count) {
                EXPECT_GT(takenLines, 0) << c.what << ", " << count;
            }
            CloseFile(byOne);
            CloseFile(together);
        }
    }
}

// A copy of n lines writes the n lines that reading gives, each with CR LF, and leaves
// the file where n reads leave it; past the end it writes empty lines.
TEST_F(LineFileTest, CopiesLinesAsTheyReadAndWrite) {
    std::vector<LineCase> cases = LineRuleCases();
    LineCase edge{"across the buffer edge", "", {}, true};
    edge.bytes = AcrossTheBufferEdge(edge.lines);
    cases.push_back(edge);
    cases.push_back({"past the end", "a\r\n", {"a", "", ""}, true});
    cases.push_back({"a run, then a line cut",
                     "a\r\nb\r\n" + X255 + "y\r\nc\r\n",
                     {"a", "b", X255, "c"},
                     true});
    for (const LineCase& c : cases) {
        WriteWholeFile("lines.txt", c.bytes);
        DosFile from;
        DosFile to;
        OpenRead(from, "lines.txt");
        OpenCreate(to, "copy.txt");
        CopyLines(from, to, static_cast<int>(c.lines.size()));
        const std::string next = ReadLine(from);
        CloseFile(from);
        CloseFile(to);
        std::string expected;
        for (const std::string& line : c.lines)
            expected += line + "\r\n";
        EXPECT_EQ(testing::ReadWholeFile("copy.txt"), expected) << c.what;
        bool atEnd = false;
        const std::vector<std::string> read =
            ReadLines(c.bytes, static_cast<int>(c.lines.size()) + 1, atEnd);
        EXPECT_EQ(next, read.back()) << c.what;
    }
}

TEST_F(LineFileTest, WritesEveryLineWithCrLf) {
    DosFile file;
    OpenCreate(file, "out.txt");
    WriteLine(file, "one");
    WriteLine(file, "");
    WriteLine(file, "a\nb");
    CloseFile(file);
    EXPECT_EQ(testing::ReadWholeFile("out.txt"), "one\r\n\r\na\nb\r\n");
}

} // namespace
} // namespace kelva
