// Two page saves and the generator at once, over and over: every read (the generator's
// and the setup program's) sees one whole version of the news file, and both saved pages
// survive, whether the saves replace the news file by a rename or must write it in place.
#include "data_files/news_file.h"
#include "generator/run_kelvarine.h"

#include <sys/wait.h>
#include <unistd.h>

#include <set>

namespace kelva {
namespace {

using testing::CrLfLines;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

class ConcurrentSavesTest : public testing::ScratchDirTest {};

constexpr int GeneratorRuns = 12;

// Page `name` in version `version`: its subject and every body line carry both.
NewsPage VersionedPage(const std::string& name, int version) {
    const std::string mark = name + " v" + std::to_string(version);
    NewsPage page;
    page[DateColorLine] = "14";
    page[DateLine] = "22.12.2026";
    page[SubjectColorLine] = "12";
    page[SubjectLine] = mark;
    for (int k = 1; k <= 10; ++k) {
        page[LineColorLine(k)] = "3";
        page[LineTextLine(k)] = mark + " line " + std::to_string(k);
    }
    return page;
}

std::vector<std::string> FirstNews() {
    std::vector<std::string> lines;
    for (int n = 1; n <= 10; ++n) {
        const NewsPage page = VersionedPage(n == 1   ? "one"
                                            : n == 2 ? "two"
                                                     : "rest",
                                            n > 2 ? n : 0);
        lines.insert(lines.end(), page.begin(), page.end());
    }
    return lines;
}

// The versions of page `name` in a text: one whole page shows 11 marks of one version.
bool OneWholeVersion(const std::string& text, const std::string& name) {
    const std::string mark = name + " v";
    std::set<std::string> versions;
    int marks = 0;
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        const std::size_t digits = at + mark.size();
        const std::size_t end = text.find_first_not_of("0123456789", digits);
        versions.insert(text.substr(digits, end - digits));
        ++marks;
    }
    return marks == 11 && versions.size() == 1;
}

// Saves page n in new versions until the file `stop` appears; its last version is
// left in ROOT/NAME.last.
pid_t Saver(int n, const std::string& name, const std::filesystem::path& stop) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int version = 0;
        while (!std::filesystem::exists(stop))
            ReplaceNewsPage(n, VersionedPage(name, ++version));
        WriteWholeFile(stop.parent_path() / (name + ".last"), std::to_string(version));
        ::_exit(0);
    }
    return pid;
}

// The setup program's reads of both pages, until the file `stop` appears: exit code 0
// when every read was one whole version.
pid_t Reader(const std::filesystem::path& stop) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        while (!std::filesystem::exists(stop)) {
            for (const auto& [n, name] : {std::pair{1, "one"}, std::pair{2, "two"}}) {
                const NewsPage page = ReadNewsPage(n);
                std::string text;
                for (const std::string& line : page)
                    text += line + "\n";
                if (!OneWholeVersion(text, name)) ::_exit(1);
            }
        }
        ::_exit(0);
    }
    return pid;
}

int ExitOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(ConcurrentSavesTest, EveryReadIsOneVersionAndBothPagesSurvive) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "by rename");
        for (const std::string& name : testing::FolderNames(work))
            std::filesystem::remove(work / name);
        std::filesystem::remove(root / "backup.txt");
        testing::WriteConfig("kelva.cfg", "", "news.ans", "news.asc");
        WriteWholeFile("Kelva.txt", CrLfLines(FirstNews()));
        // A second link of the news file makes every save write it in place.
        if (inPlace) {
            ASSERT_EQ(::link("Kelva.txt", (root / "backup.txt").c_str()), 0);
        }
        const std::filesystem::path stop = root / "stop";
        std::filesystem::remove(stop);
        const pid_t first = Saver(1, "one", stop);
        const pid_t second = Saver(2, "two", stop);
        const pid_t reader = Reader(stop);
        int torn = 0;
        for (int runs = 0; runs < GeneratorRuns; ++runs) {
            const testing::ProgramRun run = testing::RunKelvarine(work);
            EXPECT_EQ(run.exitCode, 0) << run.standardError;
            ++runs;
            const std::string screen = ReadWholeFile("news.asc");
            bool whole = OneWholeVersion(screen, "one") && OneWholeVersion(screen, "two");
            for (int n = 3; n <= 10; ++n)
                whole = whole &&
                        screen.find("rest v" + std::to_string(n) + " line 10") != std::string::npos;
            if (!whole) ++torn;
        }
        WriteWholeFile(stop, "");
        EXPECT_EQ(ExitOf(first), 0);
        EXPECT_EQ(ExitOf(second), 0);
        EXPECT_EQ(ExitOf(reader), 0) << "the setup program's read saw a torn page";
        EXPECT_EQ(torn, 0) << "of " << GeneratorRuns << " generator runs";
        // Both pages in their last versions, the rest as it was.
        std::vector<std::string> expected = FirstNews();
        const NewsPage one = VersionedPage("one", std::stoi(ReadWholeFile(root / "one.last")));
        const NewsPage two = VersionedPage("two", std::stoi(ReadWholeFile(root / "two.last")));
        std::copy(one.begin(), one.end(), expected.begin());
        std::copy(two.begin(), two.end(), expected.begin() + 24);
        EXPECT_EQ(ReadWholeFile("Kelva.txt"), CrLfLines(expected));
        if (inPlace) {
            EXPECT_EQ(ReadWholeFile(root / "backup.txt"), ReadWholeFile("Kelva.txt"));
        }
    }
}

} // namespace
} // namespace kelva
