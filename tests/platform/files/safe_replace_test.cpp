// The safe-replace rule: what a rewrite keeps of the file it replaces (owner, group,
// mode, links, symlinks), when it writes in place instead, and the temporary files it
// leaves and cleans up. Cases with a second user need root (CI runs as root).
#include "platform/files/dos_file.h"
#include "platform/files/replacement_state.h"
#include "platform/files/safe_replace.h"
#include "platform/files/whole_file.h"

#include "scratch_dir.h"
#include "second_user.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/xattr.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>

namespace kelva {
namespace {

using testing::BoardGroup;
using testing::BoardUser;
using testing::FolderNames;
using testing::ProtectedSymlinks;
using testing::ReadWholeFile;
using testing::RunAs;
using testing::WriteWholeFile;

class SafeReplaceTest : public testing::ScratchDirTest {};

struct stat StatOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

void Save(const std::string& name, const std::string& bytes,
          NameLookup lookup = NameLookup::CaseBlind) {
    DosFile file;
    Replacement replacement;
    OpenReplace(file, replacement, name, lookup);
    WriteBytes(file, bytes);
    CloseFile(file);
    FinishReplace(replacement);
}

TEST_F(SafeReplaceTest, ASaveByRootKeepsTheBoardUsersOwnerGroupModeAndSingleLink) {
    REQUIRE_ROOT();
    WriteWholeFile("kelva.cfg", "old");
    ASSERT_EQ(::chown("kelva.cfg", BoardUser, BoardGroup), 0);
    ASSERT_EQ(::chmod("kelva.cfg", 0640), 0);
    const struct stat before = StatOf("kelva.cfg");
    Save("Kelva.cfg", "new");
    const struct stat after = StatOf("kelva.cfg");
    EXPECT_EQ(ReadWholeFile("kelva.cfg"), "new");
    EXPECT_EQ(after.st_uid, BoardUser);
    EXPECT_EQ(after.st_gid, BoardGroup);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_nlink, 1u);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced through a new file";
    // And the board's user can still read it.
    EXPECT_EQ(RunAs(BoardUser, BoardGroup,
                    [] {
                        DosFile f;
                        OpenRead(f, "Kelva.Cfg");
                        CloseFile(f);
                    }),
              0);
}

TEST_F(SafeReplaceTest, AnOwnerThatCannotBeKeptMeansASaveInPlace) {
    REQUIRE_ROOT();
    // A file of root's that the board's group may write, in a folder the board may write:
    // the board's user cannot give a new file to root, so it writes the old one.
    ASSERT_EQ(::chown(work.c_str(), BoardUser, BoardGroup), 0);
    WriteWholeFile("kelva.cfg", "old");
    ASSERT_EQ(::chown("kelva.cfg", 0, BoardGroup), 0);
    ASSERT_EQ(::chmod("kelva.cfg", 0664), 0);
    const struct stat before = StatOf("kelva.cfg");
    EXPECT_EQ(RunAs(BoardUser, BoardGroup, [] { Save("kelva.cfg", "new"); }), 0);
    const struct stat after = StatOf("kelva.cfg");
    EXPECT_EQ(ReadWholeFile("kelva.cfg"), "new");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, BoardGroup);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"kelva.cfg"});
}

TEST_F(SafeReplaceTest, AFolderThatMayNotBeWrittenTakesASaveInPlace) {
    REQUIRE_ROOT();
    // The folder is root's; the file in it is the board's.
    WriteWholeFile("kelva.cfg", "old");
    ASSERT_EQ(::chown("kelva.cfg", BoardUser, BoardGroup), 0);
    ASSERT_EQ(::chmod(work.c_str(), 0755), 0);
    EXPECT_EQ(RunAs(BoardUser, BoardGroup, [] { Save("kelva.cfg", "new"); }), 0);
    EXPECT_EQ(ReadWholeFile("kelva.cfg"), "new");
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"kelva.cfg"});
    // A file that may not be written still fails with 5, and is left as it was.
    ASSERT_EQ(::chmod("kelva.cfg", 0444), 0);
    EXPECT_EQ(RunAs(BoardUser, BoardGroup, [] { Save("kelva.cfg", "newer"); }), 5);
    EXPECT_EQ(ReadWholeFile("kelva.cfg"), "new");
}

TEST_F(SafeReplaceTest, AReadOnlyFileInAWritableFolderIsNeverRenamedOver) {
    REQUIRE_ROOT();
    ASSERT_EQ(::chown(work.c_str(), BoardUser, BoardGroup), 0);
    WriteWholeFile("kelva.cfg", "old");
    ASSERT_EQ(::chown("kelva.cfg", BoardUser, BoardGroup), 0);
    ASSERT_EQ(::chmod("kelva.cfg", 0444), 0);
    EXPECT_EQ(RunAs(BoardUser, BoardGroup, [] { Save("kelva.cfg", "new"); }), 5);
    EXPECT_EQ(ReadWholeFile("kelva.cfg"), "old");
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"kelva.cfg"});
}

TEST_F(SafeReplaceTest, AHardLinkStaysOneFileWithTwoNames) {
    WriteWholeFile("kelva.cfg", "old");
    ASSERT_EQ(::link("kelva.cfg", (root / "backup.cfg").c_str()), 0);
    Save("kelva.cfg", "new");
    EXPECT_EQ(ReadWholeFile(root / "backup.cfg"), "new");
    EXPECT_EQ(StatOf("kelva.cfg").st_nlink, 2u);
    EXPECT_EQ(StatOf("kelva.cfg").st_ino, StatOf(root / "backup.cfg").st_ino);
}

TEST_F(SafeReplaceTest, ALinkToAFileInAnotherFolderStaysAndItsTargetKeepsItsOwner) {
    std::filesystem::create_directory(root / "elsewhere");
    WriteWholeFile(root / "elsewhere" / "news.txt", "old");
    ASSERT_EQ(::chmod((root / "elsewhere" / "news.txt").c_str(), 0600), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((root / "elsewhere" / "news.txt").c_str(), BoardUser, BoardGroup), 0);
    }
    const struct stat before = StatOf(root / "elsewhere" / "news.txt");
    std::filesystem::create_symlink(root / "elsewhere" / "news.txt", "Kelva.txt");
    Save("Kelva.txt", "new");
    EXPECT_TRUE(std::filesystem::is_symlink("Kelva.txt"));
    const struct stat after = StatOf(root / "elsewhere" / "news.txt");
    EXPECT_EQ(ReadWholeFile(root / "elsewhere" / "news.txt"), "new");
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(FolderNames(root / "elsewhere"), std::vector<std::string>{"news.txt"});
}

TEST_F(SafeReplaceTest, AScreenPathLinkedToADeviceWritesTheDevice) {
    std::filesystem::create_symlink("/dev/null", "news.ans");
    Save("news.ans", "a page", NameLookup::AsGiven);
    EXPECT_TRUE(std::filesystem::is_symlink("news.ans"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"news.ans"});
}

// The setup program's data files: a device or FIFO under the name is refused at once,
// and FileIsPresent does not wait on a FIFO either.
TEST_F(SafeReplaceTest, DataFilesThatAreNoRegularFilesAreRefusedWithoutWaiting) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"link to /dev/zero", [] { std::filesystem::create_symlink("/dev/zero", "kelva.cfg"); }},
        {"FIFO", [] { ASSERT_EQ(::mkfifo("kelva.cfg", 0644), 0); }},
        {"link to a FIFO",
         [this] {
             ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0644), 0);
             std::filesystem::create_symlink(root / "fifo", "kelva.cfg");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("kelva.cfg");
        std::filesystem::remove(root / "fifo");
        c.make();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(FileIsPresent("Kelva.cfg"));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        // Each attempt must end by itself: the alarm ends a child that blocks.
        const std::function<void()> attempts[] = {
            [] {
                DosFile f;
                OpenRead(f, "Kelva.cfg", NameLookup::DataFile);
            },
            [] {
                DosFile f;
                OpenCreate(f, "kelva.cfg", NameLookup::DataFile);
            },
            [] { Save("kelva.cfg", "new", NameLookup::DataFile); },
        };
        for (const auto& attempt : attempts) {
            EXPECT_EXIT(
                {
                    ::alarm(2);
                    attempt();
                },
                ::testing::ExitedWithCode(5),
                "^Runtime error 5 at (open|create) (K|k)elva\\.cfg\\.\n"
                "[^:]+: [^:]*(kelva\\.cfg|fifo|/dev/zero): not a regular file\n$");
        }
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/zero"));
    }
}

TEST_F(SafeReplaceTest, AnInterruptedOpenIsNoError) {
    // A FIFO whose writer comes late; a signal cuts the wait for it short on the way.
    ASSERT_EQ(::mkfifo("feed", 0644), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        ::sigaction(SIGALRM, &action, nullptr); // no SA_RESTART: open says EINTR
        ::alarm(1);
        DosFile f;
        OpenRead(f, "feed", NameLookup::AsGiven);
        char byte = 0;
        const bool got = ReadBytes(f, &byte, 1) == 1 && byte == 'x';
        CloseFile(f);
        ::_exit(got ? 0 : 1);
    }
    ::sleep(2);
    const int fd = ::open("feed", O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
    int status = 0;
    ::waitpid(reader, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the interrupted open was reported as an error";
}

TEST_F(SafeReplaceTest, LeftOverTemporaryFilesAreRemovedAndALiveOneIsKept) {
    WriteWholeFile("kelva.cfg", "old");
    // Two of a killed save, one still being written (its lock held), and others' files.
    const std::vector<std::string> dead = {".kelva.cfg.kelva-new-AbCdEf",
                                           ".kelva.cfg.kelva-new-123456"};
    const std::string live = ".kelva.cfg.kelva-new-LiVeOn";
    const std::vector<std::string> others = {".kelva.txt.kelva-new-AbCdEf",
                                             ".kelva.cfg.kelva-new-toolong", ".kelva.cfg.XyZ123",
                                             "kelva.cfg.kelva-new-AbCdEf"};
    for (const std::string& name : dead)
        WriteWholeFile(name, "dead");
    for (const std::string& name : others)
        WriteWholeFile(name, "not ours to remove");
    WriteWholeFile(live, "live");
    const int holder = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    Save("kelva.cfg", "new");
    std::vector<std::string> expected = others;
    expected.push_back(live);
    expected.push_back("kelva.cfg");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(work), expected);
    EXPECT_EQ(ReadWholeFile("kelva.cfg"), "new");

    // Once its writer is gone, the next save takes it.
    ::close(holder);
    Save("kelva.cfg", "newer");
    expected.erase(std::find(expected.begin(), expected.end(), live));
    EXPECT_EQ(FolderNames(work), expected);
}

TEST_F(SafeReplaceTest, TheTemporaryFileIsLockedWhileItLives) {
    WriteWholeFile("news.ans", "old");
    Replacement screen;
    BeginReplace(screen, "news.ans", NameLookup::AsGiven);
    ASSERT_FALSE(screen.state->temp.empty());
    EXPECT_EQ(screen.state->temp.rfind("./.news.ans.kelva-new-", 0) == 0 ||
                  screen.state->temp.rfind(".news.ans.kelva-new-", 0) == 0,
              true)
        << screen.state->temp;
    // Pages come and go on descriptors of their own; the lock stays with the record.
    for (const char* page : {"page 1 ", "page 2"}) {
        DosFile part;
        OpenReplacementPart(part, screen);
        WriteBytes(part, page);
        CloseFile(part);
        const int other = ::open(screen.state->temp.c_str(), O_RDONLY);
        EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the lock went with a page";
        ::close(other);
    }
    EXPECT_EQ(ReadWholeFile("news.ans"), "old");
    FinishReplace(screen);
    EXPECT_EQ(ReadWholeFile("news.ans"), "page 1 page 2");
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"news.ans"});
}

// The generator's way through a screen: one record, a part per page.
TEST_F(SafeReplaceTest, NextPartsWriteOnInOneRecordAndLeaveNoDescriptorBehind) {
    const auto openDescriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator{});
    };
    WriteWholeFile("news.ans", "old");
    Replacement screen;
    BeginReplace(screen, "news.ans", NameLookup::AsGiven);
    DosFile part;
    OpenReplacementPart(part, screen);
    WriteBytes(part, "page 1 ");
    const auto open = openDescriptors();
    for (const char* page : {"page 2 ", "page 3"}) {
        NextReplacementPart(part, screen);
        EXPECT_NE(part.fd, screen.state->fd);
        EXPECT_EQ(part.name, "news.ans");
        WriteBytes(part, page);
    }
    EXPECT_EQ(openDescriptors(), open);
    EXPECT_EQ(ReadWholeFile("news.ans"), "old");
    CloseFile(part);
    FinishReplace(screen);
    EXPECT_EQ(ReadWholeFile("news.ans"), "page 1 page 2 page 3");
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"news.ans"});
}

TEST_F(SafeReplaceTest, AnAppendOnlyFolderTakesASaveInPlaceAndKeepsNoTemporary) {
    REQUIRE_ROOT();
    std::filesystem::create_directory("board");
    WriteWholeFile("board/kelva.cfg", "old");
    const int dir = ::open("board", O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (::ioctl(dir, FS_IOC_GETFLAGS, &flags) != 0) GTEST_SKIP() << "no inode flags here";
    int appendOnly = flags | FS_APPEND_FL;
    if (::ioctl(dir, FS_IOC_SETFLAGS, &appendOnly) != 0) GTEST_SKIP() << "no append-only folders";
    const int saved = ::chdir("board");
    Save("kelva.cfg", "new");
    if (saved == 0) (void)!::chdir("..");
    ::ioctl(dir, FS_IOC_SETFLAGS, &flags);
    ::close(dir);
    EXPECT_EQ(ReadWholeFile("board/kelva.cfg"), "new");
    EXPECT_EQ(FolderNames("board"), std::vector<std::string>{"kelva.cfg"});
}

TEST_F(SafeReplaceTest, AFailedRunRemovesItsTemporaryFilesAndKeepsTheOldOnes) {
    WriteWholeFile("news.ans", "old ANSI");
    WriteWholeFile("news.asc", "old plain");
    EXPECT_EXIT(
        {
            Replacement ansi;
            Replacement plain;
            BeginReplace(ansi, "news.ans", NameLookup::AsGiven);
            BeginReplace(plain, "news.asc", NameLookup::AsGiven);
            DosFile a;
            OpenReplacementPart(a, ansi);
            WriteBytes(a, "new");
            CloseFile(a);
            DosFile p;
            OpenReplacementPart(p, plain);
            const int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, p.fd);
            WriteBytes(p, "new");
            CloseFile(p);
        },
        ::testing::ExitedWithCode(101),
        "^Runtime error 101 at write news\\.asc\\.\n[^:]+: news\\.asc: No space left on device\n$");
    EXPECT_EQ(FolderNames(work), (std::vector<std::string>{"news.ans", "news.asc"}));
    EXPECT_EQ(ReadWholeFile("news.ans"), "old ANSI");
    EXPECT_EQ(ReadWholeFile("news.asc"), "old plain");
}

// The safe rewrite: the old contents stay whole until the new ones are complete.
TEST_F(SafeReplaceTest, ReplacingKeepsTheOldFileUntilClose) {
    WriteWholeFile("KELVA.CFG", "old contents");
    ::chmod("KELVA.CFG", 0640);
    struct stat before;
    ASSERT_EQ(::stat("KELVA.CFG", &before), 0);

    DosFile file;
    Replacement replacement;
    OpenReplace(file, replacement, "kelva.cfg");
    WriteBytes(file, std::string(200000, 'n'));
    FlushFile(file);
    EXPECT_EQ(ReadWholeFile("KELVA.CFG"), "old contents");
    CloseFile(file);
    FinishReplace(replacement);

    EXPECT_EQ(ReadWholeFile("KELVA.CFG"), std::string(200000, 'n'));
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"KELVA.CFG"});
    struct stat after;
    ASSERT_EQ(::stat("KELVA.CFG", &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino);
}

TEST_F(SafeReplaceTest, ReplacingANewFileGivesTheUsualPermissions) {
    const mode_t mask = ::umask(022);
    DosFile file;
    Replacement replacement;
    OpenReplace(file, replacement, "Kelva.txt");
    WriteBytes(file, "new");
    CloseFile(file);
    FinishReplace(replacement);
    ::umask(mask);
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"kelva.txt"});
    struct stat st;
    ASSERT_EQ(::stat("kelva.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(SafeReplaceTest, ReplacingThroughALinkKeepsTheLink) {
    std::filesystem::create_directory(root / "elsewhere");
    WriteWholeFile(root / "elsewhere" / "real.cfg", "old");
    std::filesystem::create_symlink(root / "elsewhere" / "real.cfg", "kelva.cfg");
    DosFile file;
    Replacement replacement;
    OpenReplace(file, replacement, "Kelva.cfg");
    WriteBytes(file, "new");
    CloseFile(file);
    FinishReplace(replacement);
    EXPECT_TRUE(std::filesystem::is_symlink("kelva.cfg"));
    EXPECT_EQ(ReadWholeFile(root / "elsewhere" / "real.cfg"), "new");
    EXPECT_EQ(FolderNames(root / "elsewhere"), std::vector<std::string>{"real.cfg"});
}

TEST_F(SafeReplaceTest, AFailedReplaceLeavesTheOldFileAndNoTemporary) {
    WriteWholeFile("kelva.cfg", "old");
    EXPECT_EXIT(
        {
            DosFile f;
            Replacement replacement;
            OpenReplace(f, replacement, "kelva.cfg");
            WriteBytes(f, "new");
            FlushFile(f);
            // The temporary's descriptor now refuses writes, as a full disk would.
            const int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, f.fd);
            WriteBytes(f, "more");
            CloseFile(f);
            FinishReplace(replacement);
        },
        ::testing::ExitedWithCode(101),
        "^Runtime error 101 at write kelva\\.cfg\\.\n[^:]+: kelva\\.cfg: No space left on "
        "device\n$");
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"kelva.cfg"});
    EXPECT_EQ(ReadWholeFile("kelva.cfg"), "old");
}

// Root saving into a folder where another user may plant links: a link is followed only
// where the kernel would follow it, whatever the file it points at.
TEST_F(SafeReplaceTest, ALinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
    REQUIRE_ROOT();
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        char protection;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link in a sticky folder open to all", 01777, 0, BoardUser, '1', false},
        {"our own link there", 01777, 0, 0, '1', true},
        {"a link of the folder's owner", 01777, BoardUser, BoardUser, '1', true},
        {"another user's link in a folder that is not sticky", 0777, 0, BoardUser, '1', true},
        {"with the protection off", 01777, 0, BoardUser, '0', true},
    };
    const NameLookup lookups[] = {NameLookup::DataFile, NameLookup::AsGiven};
    for (const Case& c : cases) {
        ProtectedSymlinks protection(c.protection);
        REQUIRE_PROTECTED_SYMLINKS(protection);
        for (const NameLookup lookup : lookups) {
            SCOPED_TRACE(std::string(c.what) + (lookup == NameLookup::AsGiven ? ", screen" : ""));
            for (const std::string& name : FolderNames(work))
                std::filesystem::remove(work / name);
            ASSERT_EQ(::chown(work.c_str(), c.folderOwner, 0), 0);
            ASSERT_EQ(::chmod(work.c_str(), c.folderMode), 0);
            WriteWholeFile(root / "victim", "root's own file");
            std::filesystem::create_symlink(root / "victim", "kelva.cfg");
            ASSERT_EQ(::lchown("kelva.cfg", c.linkOwner, BoardGroup), 0);
            const int code = RunAs(0, 0, [lookup] { Save("kelva.cfg", "planted", lookup); });
            EXPECT_EQ(code, c.followed ? 0 : 5);
            EXPECT_EQ(ReadWholeFile(root / "victim"), c.followed ? "planted" : "root's own file");
            EXPECT_TRUE(std::filesystem::is_symlink("kelva.cfg"));
            EXPECT_EQ(FolderNames(work), std::vector<std::string>{"kelva.cfg"});
        }
    }
}

// The name swapped for a link to another file the moment the temporary file appears
// (the save goes on once the swap is done): the save refuses the rename with 5 and leaves
// both files as they are, every time.
TEST_F(SafeReplaceTest, ATargetSwappedForALinkDuringTheSaveIsLeftAlone) {
    const struct {
        const char* name;
        NameLookup lookup;
    } targets[] = {{"kelva.cfg", NameLookup::DataFile}, {"news.ans", NameLookup::AsGiven}};
    for (const auto& target : targets) {
        const std::string name = target.name;
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(name + ", round " + std::to_string(round));
            for (const std::string& entry : FolderNames(work))
                std::filesystem::remove(work / entry);
            WriteWholeFile(root / "victim", "root's own file");
            WriteWholeFile(name, "old");
            const std::string victim = (root / "victim").string();
            const pid_t attacker = testing::ActWhenCreated(".", "." + name + ".kelva-new-", [&] {
                if (::rename(name.c_str(), "moved") != 0 ||
                    ::symlink(victim.c_str(), name.c_str()) != 0)
                    ::_exit(3);
            });
            ASSERT_GT(attacker, 0);
            const NameLookup lookup = target.lookup;
            const int code = RunAs(::geteuid(), ::getegid(), [&] {
                Replacement replacement;
                BeginReplace(replacement, name, lookup);
                // Goes on once the attacker (this process's sibling) has made the swap.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (!std::filesystem::is_symlink(name) &&
                       std::chrono::steady_clock::now() < deadline)
                    ::usleep(1000);
                const bool swapped = std::filesystem::is_symlink(name);
                DosFile file;
                OpenReplacementPart(file, replacement);
                WriteBytes(file, "planted");
                CloseFile(file);
                FinishReplace(replacement);
                ::_exit(swapped ? 0 : 9);
            });
            EXPECT_TRUE(testing::Await(attacker));
            EXPECT_EQ(code, 5);
            EXPECT_EQ(ReadWholeFile(root / "victim"), "root's own file");
            EXPECT_EQ(ReadWholeFile("moved"), "old");
            EXPECT_TRUE(std::filesystem::is_symlink(name));
            std::vector<std::string> left = {"moved", name};
            std::sort(left.begin(), left.end());
            EXPECT_EQ(FolderNames(work), left);
        }
    }
}

// Every legal name takes a temporary file that fits the folder, however long the name.
TEST_F(SafeReplaceTest, TemporaryNamesFitTheFolderForTheLongestNames) {
    for (const std::size_t length : {200, 237, 238, 240, 250, 254, 255}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'a');
        WriteWholeFile(name, "old");
        Replacement screen;
        BeginReplace(screen, name, NameLookup::AsGiven);
        EXPECT_FALSE(screen.state->temp.empty()) << "written in place";
        EXPECT_LE(screen.state->temp.size(), 255u);
        DosFile part;
        OpenReplacementPart(part, screen);
        WriteBytes(part, "new");
        CloseFile(part);
        FinishReplace(screen);
        EXPECT_EQ(ReadWholeFile(name), "new");
        EXPECT_EQ(FolderNames(work), std::vector<std::string>{name});
        std::filesystem::remove(name);
    }
}

// No descriptor left is error 4, also where the name is looked up in the folder first.
TEST_F(SafeReplaceTest, NoDescriptorLeftIsError4) {
    WriteWholeFile("KELVA.CFG", "old");
    EXPECT_EXIT(
        {
            testing::Limit(RLIMIT_NOFILE, 3);
            Save("kelva.cfg", "new", NameLookup::DataFile);
        },
        ::testing::ExitedWithCode(4),
        "^Runtime error 4 at create kelva\\.cfg\\.\n[^:]+: [^:]+: Too many open files\n$");
    EXPECT_EQ(ReadWholeFile("KELVA.CFG"), "old");
}

// An access ACL as the kernel stores it: version 2, then (tag, permissions, id) entries.
std::string AclBytes(const std::vector<std::array<std::uint32_t, 3>>& entries) {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (const auto& entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    return bytes;
}

std::string Attribute(const std::string& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t n = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    return n < 0 ? "(none)" : value.substr(0, static_cast<std::size_t>(n));
}

// The board account's read grant (an ACL) and any other extended attribute survive a
// save, and a folder's default ACL adds none to a file that had none.
TEST_F(SafeReplaceTest, ACLsAndExtendedAttributesSurviveAReplace) {
    constexpr std::uint32_t UserObj = 1, User = 2, GroupObj = 4, Mask = 0x10, Other = 0x20;
    constexpr std::uint32_t NoId = 0xFFFFFFFF;
    const std::string grant = AclBytes({{UserObj, 6, NoId},
                                        {User, 4, BoardUser},
                                        {GroupObj, 4, NoId},
                                        {Mask, 4, NoId},
                                        {Other, 0, NoId}});
    for (const NameLookup lookup : {NameLookup::DataFile, NameLookup::AsGiven}) {
        const std::string name = lookup == NameLookup::DataFile ? "kelva.cfg" : "news.ans";
        SCOPED_TRACE(name);
        WriteWholeFile(name, "old");
        ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
        if (::setxattr(name.c_str(), "user.board", "yes", 3, 0) != 0)
            GTEST_SKIP() << "no extended attributes here";
        if (::setxattr(name.c_str(), "system.posix_acl_access", grant.data(), grant.size(), 0) != 0)
            GTEST_SKIP() << "no ACLs here";
        const struct stat before = StatOf(name);
        Save(name, "new", lookup);
        EXPECT_EQ(ReadWholeFile(name), "new");
        EXPECT_NE(StatOf(name).st_ino, before.st_ino) << "replaced through a new file";
        EXPECT_EQ(Attribute(name, "user.board"), "yes");
        EXPECT_EQ(Attribute(name, "system.posix_acl_access"), grant);
        EXPECT_EQ(StatOf(name).st_mode & 07777, 0640u);
    }
    // A folder whose default ACL a new file inherits: the file that had no ACL keeps none.
    std::filesystem::create_directory("acl");
    WriteWholeFile("acl/plain.ans", "old");
    ASSERT_EQ(::setxattr("acl", "system.posix_acl_default", grant.data(), grant.size(), 0), 0);
    Save("acl/plain.ans", "new", NameLookup::AsGiven);
    EXPECT_EQ(Attribute("acl/plain.ans", "system.posix_acl_access"), "(none)");
}

// A save in place says so once, with its reason; a replace says nothing.
std::vector<std::string> Notices;
TEST_F(SafeReplaceTest, ASaveInPlaceIsTold) {
    SetInPlaceNotice([](const std::string& line) { Notices.push_back(line); });
    WriteWholeFile("kelva.cfg", "old");
    Save("kelva.cfg", "new");
    EXPECT_TRUE(Notices.empty());
    ASSERT_EQ(::link("kelva.cfg", (root / "backup.cfg").c_str()), 0);
    Save("kelva.cfg", "newer");
    std::filesystem::create_symlink("/dev/null", "news.ans");
    Save("news.ans", "a page", NameLookup::AsGiven);
    SetInPlaceNotice(nullptr);
    EXPECT_EQ(Notices, std::vector<std::string>{
                           "kelva.cfg was written in place (it has more than one link): a power "
                           "cut during the write could leave it cut short"});
}

// The viewer's pictures: always a new file renamed into place, never through a link, and
// nothing left of a picture that could not be written.
TEST_F(SafeReplaceTest, AWholeFileReplacesALinkAndLeavesNothingHalfWritten) {
    WriteWholeFile(root / "victim", "not a picture");
    std::filesystem::create_symlink(root / "victim", "news-01.png");
    ReplaceWhole("news-01.png", "picture");
    EXPECT_FALSE(std::filesystem::is_symlink("news-01.png"));
    EXPECT_EQ(ReadWholeFile("news-01.png"), "picture");
    EXPECT_EQ(ReadWholeFile(root / "victim"), "not a picture");
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"news-01.png"});
    // Too big for the file-size limit, as for a full folder: no new picture, old one whole.
    EXPECT_EXIT(
        {
            testing::Limit(RLIMIT_FSIZE, 4096);
            ReplaceWhole("news-02.png", std::string(100000, 'p'));
        },
        ::testing::ExitedWithCode(101),
        "^Runtime error 101 at write news-02\\.png\\.\n[^:]+: news-02\\.png: File too large\n$");
    EXPECT_EXIT(
        {
            testing::Limit(RLIMIT_FSIZE, 4096);
            ReplaceWhole("news-01.png", std::string(100000, 'p'));
        },
        ::testing::ExitedWithCode(101),
        "^Runtime error 101 at write news-01\\.png\\.\n[^:]+: news-01\\.png: File too large\n$");
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"news-01.png"});
    EXPECT_EQ(ReadWholeFile("news-01.png"), "picture");
}

} // namespace
} // namespace kelva
