#include "data_files/news_file.h"

#include "scratch_dir.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace kelva {
namespace {

using testing::CrLfLines;
using testing::FolderNames;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

class NewsFileTest : public testing::ScratchDirTest {};

std::vector<std::string> OldLines(int count) {
    return testing::NumberedLines("old", count);
}

NewsPage NewPage() {
    NewsPage page;
    for (int i = 0; i < NewsPageLineCount; ++i)
        page[i] = "new " + std::to_string(i + 1);
    return page;
}

std::vector<std::string> LinesOf(const NewsPage& page) {
    return std::vector<std::string>(page.begin(), page.end());
}

// Splits CR LF lines (none of the test lines hold a CR).
std::vector<std::string> FileLines(const std::string& name) {
    const std::string bytes = ReadWholeFile(name);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "unterminated line in " << name;
        if (end == std::string::npos) break;
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST_F(NewsFileTest, TheDefaultFileIs250EmptyLines) {
    WriteDefaultNews();
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"kelva.txt"});
    EXPECT_EQ(ReadWholeFile("kelva.txt"), CrLfLines(std::vector<std::string>(250)));
}

TEST_F(NewsFileTest, ReadsAnyPageFromTheStart) {
    WriteWholeFile("Kelva.txt", CrLfLines(OldLines(100)));
    const std::vector<std::string> all = OldLines(100);
    EXPECT_EQ(LinesOf(ReadNewsPage(1)), std::vector<std::string>(all.begin(), all.begin() + 24));
    std::vector<std::string> page5(all.begin() + 96, all.end());
    page5.resize(24);
    EXPECT_EQ(LinesOf(ReadNewsPage(5)), page5);
    EXPECT_EQ(LinesOf(ReadNewsPage(7)), std::vector<std::string>(24));
}

struct ReplaceCase {
    int oldLineCount;
    int n;
    int expectedLineCount;
};

// The new file: the 24(n-1) lines before the page (empty past the old end), the page,
// then the old lines after it in whole pages, at least one.
std::vector<std::string> ExpectedAfterSave(const std::vector<std::string>& old, int n, int total) {
    std::vector<std::string> lines;
    for (int i = 0; i < 24 * (n - 1); ++i)
        lines.push_back(i < static_cast<int>(old.size()) ? old[i] : "");
    const std::vector<std::string> page = LinesOf(NewPage());
    lines.insert(lines.end(), page.begin(), page.end());
    for (int i = 24 * n; static_cast<int>(lines.size()) < total; ++i)
        lines.push_back(i < static_cast<int>(old.size()) ? old[i] : "");
    return lines;
}

TEST_F(NewsFileTest, ReplacingAPageGrowsTheFileToWholePages) {
    const ReplaceCase cases[] = {
        {250, 1, 264}, {250, 10, 264}, {264, 1, 264}, {264, 10, 264}, {240, 10, 264},
        {48, 5, 144},  {0, 1, 48},     {300, 2, 312}, {23, 1, 48},    {25, 1, 48},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.oldLineCount) + " lines, page " + std::to_string(c.n));
        const std::vector<std::string> old = OldLines(c.oldLineCount);
        WriteWholeFile("Kelva.txt", CrLfLines(old));
        ReplaceNewsPage(c.n, NewPage());
        const std::vector<std::string> lines = FileLines("Kelva.txt");
        EXPECT_EQ(static_cast<int>(lines.size()), c.expectedLineCount);
        EXPECT_EQ(lines, ExpectedAfterSave(old, c.n, c.expectedLineCount));
        EXPECT_EQ(LinesOf(ReadNewsPage(c.n)), LinesOf(NewPage()));
        // The temporary copy stays, with the same bytes.
        EXPECT_EQ(FolderNames(work), (std::vector<std::string>{"Kelva.txt", "kelva1.txt"}));
        EXPECT_EQ(ReadWholeFile("kelva1.txt"), ReadWholeFile("Kelva.txt"));
    }
}

TEST_F(NewsFileTest, TheDefaultFileBecomes264LinesOnItsFirstSave) {
    WriteDefaultNews();
    ReplaceNewsPage(3, NewPage());
    std::vector<std::string> expected(48);
    const std::vector<std::string> page = LinesOf(NewPage());
    expected.insert(expected.end(), page.begin(), page.end());
    expected.resize(264);
    EXPECT_EQ(FileLines("kelva.txt"), expected);
}

TEST_F(NewsFileTest, ACtrlZEndsTheOldFileAndEverythingAfterItIsGone) {
    std::vector<std::string> old = OldLines(100);
    old[29] = "\x1a" + old[29];
    WriteWholeFile("Kelva.txt", CrLfLines(old));
    EXPECT_EQ(LinesOf(ReadNewsPage(1)), std::vector<std::string>(old.begin(), old.begin() + 24));
    ReplaceNewsPage(1, NewPage());
    std::vector<std::string> expected = LinesOf(NewPage());
    expected.insert(expected.end(), old.begin() + 24, old.begin() + 29);
    expected.resize(48);
    EXPECT_EQ(FileLines("Kelva.txt"), expected);
}

TEST_F(NewsFileTest, LongLinesAreCutAndLoneLineFeedsKept) {
    std::vector<std::string> old = OldLines(72);
    old[30] = std::string(300, 'z');
    old[31] = "one\ntwo";
    WriteWholeFile("Kelva.txt", CrLfLines(old));
    ReplaceNewsPage(1, NewPage());
    const std::vector<std::string> lines = FileLines("Kelva.txt");
    ASSERT_EQ(lines.size(), 72u);
    EXPECT_EQ(lines[30], std::string(255, 'z'));
    EXPECT_EQ(lines[31], "one\ntwo");
}

// The temporary copy goes back byte for byte: a Ctrl-Z typed into a saved line no longer
// cuts off the pages after it in the news file.
TEST_F(NewsFileTest, ACtrlZInTheSavedPageKeepsThePagesAfterIt) {
    const std::vector<std::string> old = OldLines(72);
    WriteWholeFile("Kelva.txt", CrLfLines(old));
    NewsPage page = NewPage();
    page[LineTextLine(3)] = "before\x1a"
                            "after";
    ReplaceNewsPage(1, page);
    std::vector<std::string> expected = LinesOf(page);
    expected.insert(expected.end(), old.begin() + 24, old.end());
    EXPECT_EQ(FileLines("Kelva.txt"), expected);
    EXPECT_EQ(ReadWholeFile("Kelva.txt"), ReadWholeFile("kelva1.txt"));
}

TEST_F(NewsFileTest, TheNewsFileKeepsItsNameAndPermissions) {
    WriteWholeFile("KELVA.TXT", CrLfLines(OldLines(48)));
    WriteWholeFile("KELVA1.TXT", "an older copy");
    ::chmod("KELVA.TXT", 0604);
    ReplaceNewsPage(2, NewPage());
    EXPECT_EQ(FolderNames(work), (std::vector<std::string>{"KELVA.TXT", "KELVA1.TXT"}));
    EXPECT_EQ(ReadWholeFile("KELVA1.TXT"), ReadWholeFile("KELVA.TXT"));
    struct stat st;
    ASSERT_EQ(::stat("KELVA.TXT", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(NewsFileTest, TheCopyGetsTheNewsFilesPermissionsNotTheUmasks) {
    WriteWholeFile("Kelva.txt", CrLfLines(OldLines(48)));
    ::chmod("Kelva.txt", 0600);
    const mode_t mask = ::umask(022);
    ReplaceNewsPage(1, NewPage());
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(::stat("kelva1.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A link planted under the copy's name is replaced by the new copy, never written
// through: not when it points at the news file itself, nor anywhere else.
TEST_F(NewsFileTest, ALinkNamedLikeTheCopyIsReplacedNotFollowed) {
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"symlink to the news file",
         [] { std::filesystem::create_symlink("Kelva.txt", "KELVA1.TXT"); }},
        {"symlink to another file",
         [this] { std::filesystem::create_symlink(root / "victim", "KELVA1.TXT"); }},
        {"symlink to nothing yet",
         [this] { std::filesystem::create_symlink(root / "planted", "KELVA1.TXT"); }},
        {"hard link to the news file",
         [] { std::filesystem::create_hard_link("Kelva.txt", "KELVA1.TXT"); }},
        {"symlink to a device", [] { std::filesystem::create_symlink("/dev/null", "KELVA1.TXT"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : FolderNames(work))
            std::filesystem::remove(work / name);
        std::filesystem::remove(root / "planted");
        WriteWholeFile(root / "victim", "not to be touched");
        WriteWholeFile("Kelva.txt", CrLfLines(OldLines(72)));
        c.plant();
        ReplaceNewsPage(1, NewPage());
        std::vector<std::string> expected = LinesOf(NewPage());
        const std::vector<std::string> old = OldLines(72);
        expected.insert(expected.end(), old.begin() + 24, old.end());
        EXPECT_EQ(FileLines("Kelva.txt"), expected);
        EXPECT_FALSE(std::filesystem::is_symlink("KELVA1.TXT"));
        EXPECT_EQ(ReadWholeFile("KELVA1.TXT"), ReadWholeFile("Kelva.txt"));
        EXPECT_EQ(ReadWholeFile(root / "victim"), "not to be touched");
        EXPECT_FALSE(std::filesystem::exists(root / "planted"));
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    }
}

// Two saves at once, one stopped in the middle of step 7 (copying the copy back): the
// other waits for it instead of reading the news file in between, and once the first is
// let go both pages are in the news file, whole.
TEST_F(NewsFileTest, TwoSavesAtOnceKeepBothPages) {
    // Big enough that step 7 takes a while.
    const int lineCount = 24 * 12000;
    WriteWholeFile("Kelva.txt", CrLfLines(OldLines(lineCount)));
    NewsPage first;
    NewsPage second;
    for (int i = 0; i < NewsPageLineCount; ++i) {
        first[i] = "first saver " + std::to_string(i);
        second[i] = "second saver " + std::to_string(i);
    }
    const pid_t slow = ::fork();
    if (slow == 0) {
        ReplaceNewsPage(1, first);
        ::_exit(0);
    }
    // Step 7 has begun when the news file's own temporary file appears.
    bool stopped = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!stopped && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : FolderNames(work)) {
            if (name.rfind(".kelva.txt.kelva-new-", 0) == 0 ||
                name.rfind(".Kelva.txt.kelva-new-", 0) == 0) {
                ::kill(slow, SIGSTOP);
                stopped = true;
            }
        }
    }
    ASSERT_TRUE(stopped) << "the first save never reached step 7";
    const pid_t fast = ::fork();
    if (fast == 0) {
        ReplaceNewsPage(2, second);
        ::_exit(0);
    }
    // The second save waits for the first one's lock.
    ::usleep(500 * 1000);
    int status = 0;
    EXPECT_EQ(::waitpid(fast, &status, WNOHANG), 0) << "the second save did not wait";
    ::kill(slow, SIGCONT);
    ::waitpid(slow, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::waitpid(fast, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Both saves' pages and the old pages after them.
    std::vector<std::string> old = OldLines(lineCount);
    std::vector<std::string> both = LinesOf(first);
    const std::vector<std::string> page2 = LinesOf(second);
    both.insert(both.end(), page2.begin(), page2.end());
    both.insert(both.end(), old.begin() + 48, old.end());
    const std::vector<std::string> result = FileLines("Kelva.txt");
    EXPECT_TRUE(result == both) << "a page was lost, or the news file is a mix of the two saves";
}

TEST_F(NewsFileTest, AFifoNamedLikeTheCopyIsRefusedAtOnceAndTheNewsFileKept) {
    const std::string old = CrLfLines(OldLines(48));
    WriteWholeFile("Kelva.txt", old);
    ASSERT_EQ(::mkfifo("KELVA1.TXT", 0644), 0);
    EXPECT_EXIT(
        {
            ::alarm(2); // ends a save that would wait on the FIFO
            ReplaceNewsPage(1, NewPage());
        },
        ::testing::ExitedWithCode(5),
        "^Runtime error 5 at create KELVA1\\.TXT\\.\n[^:]+: KELVA1\\.TXT: not a regular file\n$");
    EXPECT_EQ(ReadWholeFile("Kelva.txt"), old);
    EXPECT_EQ(FolderNames(work), (std::vector<std::string>{"KELVA1.TXT", "Kelva.txt"}));
}

TEST_F(NewsFileTest, AMissingNewsFileEndsTheSaveWithError2) {
    EXPECT_EXIT(ReplaceNewsPage(1, NewPage()), ::testing::ExitedWithCode(2),
                "^Runtime error 2 at open KELVA\\.TXT\\.\n"
                "[^:]+: kelva\\.txt: No such file or directory\n$");
}

} // namespace
} // namespace kelva
