// The data files against other programs and other users: a present file is never taken
// for a missing one, the news file is never emptied through its copy, a save works on the
// file it read, and the lock keeps saves and reads apart. Cases with a second user need
// root (CI runs as root).
#include "data_files/config_file.h"
#include "data_files/data_file_names.h"
#include "data_files/news_file.h"
#include "platform/files/host_names.h"

#include "scratch_dir.h"
#include "second_user.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>

namespace kelva {
namespace {

using testing::BoardGroup;
using testing::BoardUser;
using testing::CrLfLines;
using testing::FolderNames;
using testing::ReadWholeFile;
using testing::RunAs;
using testing::WriteWholeFile;

class DataFileSafetyTest : public testing::ScratchDirTest {
  protected:
    // The board's folder and its two data files, all the board user's.
    void MakeBoardFolder() {
        WriteWholeFile("kelva.cfg", CrLfLines({"R", "news.ans", "news.asc"}));
        WriteWholeFile("Kelva.txt", CrLfLines(testing::NumberedLines("old", 240)));
        for (const char* name : {".", "kelva.cfg", "Kelva.txt"})
            ASSERT_EQ(::chown(name, BoardUser, BoardGroup), 0);
    }
};

NewsPage PageOf(const std::string& text) {
    NewsPage page;
    for (std::string& line : page)
        line = text;
    return page;
}

// A write-only data file is there: the setup program's test before it writes a default
// file says so, and the read after it fails with 5 before anything is written.
TEST_F(DataFileSafetyTest, AWriteOnlyDataFileIsNeverTakenForAMissingOne) {
    REQUIRE_ROOT();
    MakeBoardFolder();
    const struct {
        const char* name;
        std::function<void()> dialog;
    } cases[] = {
        {"kelva.cfg",
         [] {
             if (!FileIsPresent(ConfigFileName)) WriteDefaultConfig();
             LoadConfig();
         }},
        {"Kelva.txt",
         [] {
             if (!FileIsPresent(NewsFileName)) WriteDefaultNews();
             ReadNewsPage(1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = ReadWholeFile(c.name);
        ASSERT_EQ(::chmod(c.name, 0200), 0);
        EXPECT_EQ(RunAs(BoardUser, BoardGroup, c.dialog), 5);
        EXPECT_EQ(ReadWholeFile(c.name), before);
        ASSERT_EQ(::chmod(c.name, 0644), 0);
    }
}

// With every descriptor taken, each read and save says 4 (too many open files), not 2.
TEST_F(DataFileSafetyTest, NoDescriptorLeftIsError4ForEveryReadAndSave) {
    WriteWholeFile("KELVA.CFG", CrLfLines({"R", "news.ans", "news.asc"}));
    WriteWholeFile("Kelva.TXT", CrLfLines(testing::NumberedLines("old", 48)));
    const std::function<void()> calls[] = {
        [] { LoadConfig(); },
        [] { SaveConfig(ConfigFile{}); },
        [] { ReadNewsPage(1); },
        [] { ReplaceNewsPage(1, PageOf("new")); },
    };
    for (const auto& call : calls) {
        EXPECT_EXIT(
            {
                testing::Limit(RLIMIT_NOFILE, 3);
                call();
            },
            ::testing::ExitedWithCode(4), "^Runtime error 4 at [a-z]+ [Kk][Ee][Ll][Vv][Aa]");
    }
}

// A read waits while a save holds the lock, and goes on once it is let go; a save that
// cannot have it within ten seconds fails with 5 and says that another program holds it.
TEST_F(DataFileSafetyTest, TheLockKeepsReadsAndSavesApart) {
    WriteWholeFile("Kelva.txt", CrLfLines(testing::NumberedLines("old", 48)));
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    const pid_t reader = ::fork();
    if (reader == 0) ::_exit(ReadNewsPage(1)[0] == "old 1" ? 0 : 1);
    ::usleep(300 * 1000);
    int status = 0;
    EXPECT_EQ(::waitpid(reader, &status, WNOHANG), 0) << "the read did not wait";
    ::flock(folder, LOCK_UN);
    ::waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_EQ(::flock(folder, LOCK_SH), 0);
    const std::string before = ReadWholeFile("Kelva.txt");
    EXPECT_EXIT(ReplaceNewsPage(1, PageOf("new")), ::testing::ExitedWithCode(5),
                "^Runtime error 5 at lock KELVA\\.TXT, which another program holds\\.\n$");
    EXPECT_EQ(ReadWholeFile("Kelva.txt"), before);
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"Kelva.txt"});
    ::close(folder);
}

// A copy that is the news file itself, in a folder that takes no new file, would be
// written in place onto the news file while it is read: refused before anything is
// written.
TEST_F(DataFileSafetyTest, ACopyThatIsTheNewsFileItselfIsRefused) {
    REQUIRE_ROOT();
    const struct {
        const char* what;
        bool appendOnly;
    } cases[] = {{"the board user's read-only folder", false}, {"an append-only folder", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : FolderNames(work))
            std::filesystem::remove(work / name);
        MakeBoardFolder();
        ASSERT_EQ(::link("Kelva.txt", "KELVA1.TXT"), 0);
        const std::string before = ReadWholeFile("Kelva.txt");
        int code = 0;
        if (c.appendOnly) {
            const int dir = ::open(".", O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (::ioctl(dir, FS_IOC_GETFLAGS, &flags) != 0) GTEST_SKIP() << "no inode flags here";
            int appendOnly = flags | FS_APPEND_FL;
            if (::ioctl(dir, FS_IOC_SETFLAGS, &appendOnly) != 0)
                GTEST_SKIP() << "no append-only folders";
            code = RunAs(0, 0, [] { ReplaceNewsPage(1, PageOf("new")); });
            ::ioctl(dir, FS_IOC_SETFLAGS, &flags);
            ::close(dir);
        } else {
            ASSERT_EQ(::chown(".", 0, 0), 0);
            ASSERT_EQ(::chmod(".", 0755), 0);
            code = RunAs(BoardUser, BoardGroup, [] { ReplaceNewsPage(1, PageOf("new")); });
        }
        EXPECT_EQ(code, 5);
        EXPECT_EQ(ReadWholeFile("Kelva.txt"), before);
        EXPECT_EQ(FolderNames(work),
                  (std::vector<std::string>{"KELVA1.TXT", "Kelva.txt", "kelva.cfg"}));
    }
}

// The news file swapped for a link to another file at the moment either temporary file
// of the save appears (the save stopped meanwhile): the save fails with 5, the other
// file and the moved news file stay as they were, every time.
TEST_F(DataFileSafetyTest, ANewsFileSwappedDuringTheSaveIsLeftAlone) {
    for (const char* trigger : {".kelva1.txt.kelva-new-", ".Kelva.txt.kelva-new-"}) {
        int late = 0;
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(std::string(trigger) + " round " + std::to_string(round));
            for (const std::string& name : FolderNames(work))
                std::filesystem::remove(work / name);
            const std::string old = CrLfLines(testing::NumberedLines("old", 24 * 2000));
            WriteWholeFile("Kelva.txt", old);
            WriteWholeFile(root / "victim", "root's own file");
            const std::string victim = (root / "victim").string();
            const pid_t saver = ::fork();
            if (saver == 0) {
                ::raise(SIGSTOP); // until the attacker watches
                ReplaceNewsPage(1, PageOf("planted"));
                ::_exit(0);
            }
            const std::string prefix = trigger;
            const pid_t attacker = testing::ActWhenCreated(".", prefix, [&] {
                ::kill(saver, SIGSTOP);
                // Too late when the save's temporary file is gone already: not this round.
                bool still = false;
                for (const auto& entry : std::filesystem::directory_iterator("."))
                    still = still || entry.path().filename().string().rfind(prefix, 0) == 0;
                if (::rename("Kelva.txt", "moved") != 0 ||
                    ::symlink(victim.c_str(), "Kelva.txt") != 0)
                    ::_exit(3);
                ::kill(saver, SIGCONT);
                ::_exit(still ? 0 : 4);
            });
            ASSERT_GT(attacker, 0);
            int status = 0;
            ::waitpid(saver, &status, WUNTRACED);
            ::kill(saver, SIGCONT);
            int attack = 0;
            ::waitpid(attacker, &attack, 0);
            ::waitpid(saver, &status, 0);
            ASSERT_TRUE(WIFEXITED(attack)) << "the attacker never saw the temporary file";
            EXPECT_EQ(ReadWholeFile(root / "victim"), "root's own file");
            EXPECT_TRUE(std::filesystem::is_symlink("Kelva.txt"));
            if (WEXITSTATUS(attack) == 4) {
                ++late;
                continue;
            }
            EXPECT_EQ(WEXITSTATUS(attack), 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 5);
            EXPECT_EQ(ReadWholeFile("moved"), old);
        }
        EXPECT_LT(late, 10) << "the attacker came too late in most rounds";
    }
}

// A folder that lets the copy's temporary file be made but refuses its rename (a sticky
// folder, where the old copy is a third user's): the copy is written in place and read
// back from what was written, and the save ends well.
TEST_F(DataFileSafetyTest, ACopyWhoseRenameIsRefusedIsWrittenInPlaceAndReadBack) {
    REQUIRE_ROOT();
    MakeBoardFolder();
    ASSERT_EQ(::chown(".", 0, 0), 0);
    ASSERT_EQ(::chmod(".", 01777), 0);
    WriteWholeFile("KELVA1.TXT", "a third user's old copy");
    ASSERT_EQ(::chown("KELVA1.TXT", testing::OtherUser, testing::OtherUser), 0);
    ASSERT_EQ(::chmod("KELVA1.TXT", 0666), 0);
    EXPECT_EQ(RunAs(BoardUser, BoardGroup, [] { ReplaceNewsPage(1, PageOf("new")); }), 0);
    std::vector<std::string> expected(24, "new");
    const std::vector<std::string> old = testing::NumberedLines("old", 240);
    expected.insert(expected.end(), old.begin() + 24, old.end());
    EXPECT_EQ(ReadWholeFile("Kelva.txt"), CrLfLines(expected));
    EXPECT_EQ(ReadWholeFile("KELVA1.TXT"), CrLfLines(expected));
    EXPECT_EQ(FolderNames(work),
              (std::vector<std::string>{"KELVA1.TXT", "Kelva.txt", "kelva.cfg"}));
}

} // namespace
} // namespace kelva
