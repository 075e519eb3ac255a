#include "platform/base/run_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/safe_replace.h"

#include "scratch_dir.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace kelva {
namespace {

using testing::FolderNames;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

class DosFileTest : public testing::ScratchDirTest {};

TEST_F(DosFileTest, ReadsAndRewritesOfOneNameMeetOneFile) {
    // Two spellings side by side, as after copying files over from a DOS machine.
    WriteWholeFile("Kelva.cfg", "upper");
    WriteWholeFile("KELVA.CFG", "capitals");
    DosFile file;
    Replacement replacement;
    OpenReplace(file, replacement, "kelva.cfg");
    WriteBytes(file, "saved");
    CloseFile(file);
    FinishReplace(replacement);
    // Spelled as the setup program reads it: the exact spelling present does not win.
    OpenRead(file, "Kelva.cfg");
    char bytes[16];
    const std::size_t n = ReadBytes(file, bytes, sizeof bytes);
    CloseFile(file);
    EXPECT_EQ(std::string(bytes, n), "saved");
    EXPECT_EQ(ReadWholeFile("KELVA.CFG"), "saved");
    EXPECT_EQ(ReadWholeFile("Kelva.cfg"), "upper");
    EXPECT_EQ(FolderNames(work), (std::vector<std::string>{"KELVA.CFG", "Kelva.cfg"}));
}

TEST_F(DosFileTest, CreatingAFixedNameUsesTheMatchOrTheLowerCaseName) {
    DosFile file;
    OpenCreate(file, "KELVA1.TXT");
    WriteBytes(file, "one");
    CloseFile(file);
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"kelva1.txt"});

    OpenCreate(file, "Kelva1.Txt");
    WriteBytes(file, "two");
    CloseFile(file);
    EXPECT_EQ(FolderNames(work), std::vector<std::string>{"kelva1.txt"});
    EXPECT_EQ(ReadWholeFile("kelva1.txt"), "two");
}

TEST_F(DosFileTest, BytesPassThroughTheBuffersUnchanged) {
    std::string bytes;
    for (int i = 0; i < 300000; ++i)
        bytes.push_back(static_cast<char>(i * 7 + i / 256));
    DosFile file;
    OpenCreate(file, "data.bin", NameLookup::AsGiven);
    // Pieces of every size, some larger than the buffer.
    std::size_t at = 0;
    for (std::size_t size = 1; at < bytes.size(); size = size * 3 + 1) {
        const std::size_t n = std::min(size, bytes.size() - at);
        WriteBytes(file, std::string_view(bytes).substr(at, n));
        at += n;
    }
    CloseFile(file);
    ASSERT_EQ(ReadWholeFile("data.bin"), bytes);

    OpenRead(file, "DATA.BIN");
    std::string back;
    back.push_back(static_cast<char>(ReadByte(file)));
    EXPECT_EQ(PeekByte(file), static_cast<unsigned char>(bytes[1]));
    char chunk[1000];
    while (const std::size_t n = ReadBytes(file, chunk, sizeof chunk))
        back.append(chunk, n);
    EXPECT_EQ(ReadByte(file), -1);
    EXPECT_EQ(PeekByte(file), -1);
    CloseFile(file);
    EXPECT_EQ(back, bytes);
}

TEST_F(DosFileTest, BufferedBytesAreTakenAsConsumed) {
    // Larger than one buffer, so that the look-ahead is refilled on the way.
    std::string bytes;
    for (int i = 0; i < 200000; ++i)
        bytes.push_back(static_cast<char>(i % 251));
    WriteWholeFile("data.bin", bytes);
    DosFile file;
    OpenRead(file, "data.bin", NameLookup::AsGiven);
    std::string back;
    for (std::size_t step = 1;; step = step % 5000 + 7) {
        const std::string_view ahead = BufferedBytes(file);
        if (ahead.empty()) break;
        // Looking again without taking gives the same bytes.
        EXPECT_EQ(BufferedBytes(file).data(), ahead.data());
        const std::size_t n = std::min(step, ahead.size());
        back.append(ahead.substr(0, n));
        ConsumeBytes(file, n);
    }
    EXPECT_EQ(back, bytes);
    EXPECT_TRUE(BufferedBytes(file).empty());
    EXPECT_EQ(PeekByte(file), -1);
    CloseFile(file);
}

TEST_F(DosFileTest, AppendingWritesAtTheEnd) {
    WriteWholeFile("screen.ans", "page 1\r\n");
    DosFile file;
    OpenAppend(file, "screen.ans", NameLookup::AsGiven);
    WriteBytes(file, "page 2\r\n");
    CloseFile(file);
    EXPECT_EQ(ReadWholeFile("screen.ans"), "page 1\r\npage 2\r\n");
}

TEST_F(DosFileTest, ScreenPathsAreUsedAsTheyStand) {
    WriteWholeFile("NEWS.ANS", "old");
    DosFile file;
    OpenCreate(file, "news.ans", NameLookup::AsGiven);
    CloseFile(file);
    EXPECT_EQ(FolderNames(work), (std::vector<std::string>{"NEWS.ANS", "news.ans"}));
    EXPECT_EQ(ReadWholeFile("NEWS.ANS"), "old");
}

TEST_F(DosFileTest, TheEmptyNameWritesToStandardOutputAndLeavesItOpen) {
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    ::dup2(out, STDOUT_FILENO);
    ::close(out);
    DosFile file;
    for (const char* text : {"first ", "second"}) {
        OpenCreate(file, "", NameLookup::AsGiven);
        EXPECT_TRUE(file.standardStream);
        WriteBytes(file, text);
        CloseFile(file);
    }
    const bool stillOpen = ::write(STDOUT_FILENO, "!", 1) == 1;
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ReadWholeFile("stdout.txt"), "first second!");
}

enum class Operation { Read, Create, Append, Replace, WriteAPage };

void Attempt(Operation operation, const std::string& name, NameLookup lookup) {
    DosFile f;
    Replacement replacement;
    switch (operation) {
    case Operation::Read:
        OpenRead(f, name, lookup);
        break;
    case Operation::Create:
        OpenCreate(f, name, lookup);
        break;
    case Operation::Append:
        OpenAppend(f, name, lookup);
        break;
    case Operation::Replace:
        OpenReplace(f, replacement, name);
        break;
    case Operation::WriteAPage:
        OpenCreate(f, name, lookup);
        WriteBytes(f, "page");
        break;
    }
    CloseFile(f);
    FinishReplace(replacement);
}

struct FailureCase {
    const char* what;
    std::string folder; // made first, when not empty
    Operation operation;
    std::string name;
    NameLookup lookup;
    int code;
    std::string lines; // all of the standard error
};

// The text as an extended regular expression that matches only itself.
std::string Literally(const std::string& text) {
    std::string pattern;
    for (const char c : text) {
        if (std::string_view("\\.[](){}*+?|^$").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// The first line names the file as the program spells it; the second the host file and
// the system's reason, and a third gives a hint where there is a plain one.
TEST_F(DosFileTest, FailuresEndTheProgramWithTheDosErrorNumberAndTheReason) {
    SetProgramName("kelva");
    WriteWholeFile("plainfile", "x");
    const NameLookup blind = NameLookup::CaseBlind;
    const NameLookup given = NameLookup::AsGiven;
    const FailureCase cases[] = {
        {"missing file", "", Operation::Read, "Kelva.Cfg", blind, 2,
         "Runtime error 2 at open Kelva.Cfg.\nkelva: kelva.cfg: No such file or directory\n"},
        {"missing folder", "", Operation::Create, "nofolder/news.ans", given, 3,
         "Runtime error 3 at create nofolder/news.ans.\n"
         "kelva: nofolder/news.ans: No such file or directory\n"},
        {"file as folder", "", Operation::Create, "plainfile/news.ans", given, 3,
         "Runtime error 3 at create plainfile/news.ans.\n"
         "kelva: plainfile/news.ans: Not a directory\n"},
        {"append missing", "", Operation::Append, "news.ans", given, 2,
         "Runtime error 2 at append news.ans.\nkelva: news.ans: No such file or directory\n"},
        {"create a folder", "news.ans", Operation::Create, "news.ans", given, 5,
         "Runtime error 5 at create news.ans.\nkelva: news.ans: Is a directory\n"
         "kelva: hint: news.ans is a folder, where a file should be\n"},
        {"read a folder", "news.ans", Operation::Read, "news.ans", given, 5,
         "Runtime error 5 at open news.ans.\nkelva: news.ans: Is a directory\n"
         "kelva: hint: news.ans is a folder, where a file should be\n"},
        {"replace a folder", "Kelva.cfg", Operation::Replace, "kelva.cfg", blind, 5,
         "Runtime error 5 at create kelva.cfg.\nkelva: Kelva.cfg: Is a directory\n"
         "kelva: hint: Kelva.cfg is a folder, where a file should be\n"},
        {"full disk", "", Operation::WriteAPage, "/dev/full", given, 101,
         "Runtime error 101 at write /dev/full.\nkelva: /dev/full: No space left on device\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.folder.empty()) std::filesystem::create_directories(c.folder);
        EXPECT_EXIT(Attempt(c.operation, c.name, c.lookup), ::testing::ExitedWithCode(c.code),
                    "^" + Literally(c.lines) + "$");
        if (!c.folder.empty()) std::filesystem::remove(c.folder);
    }
}

TEST_F(DosFileTest, AWritePastTheFileSizeLimitIsAFailedWrite) {
    // The limit's signal would otherwise kill the program before any message.
    EXPECT_EXIT(
        {
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = 4096;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            DosFile f;
            OpenCreate(f, "news.ans", NameLookup::AsGiven);
            WriteBytes(f, std::string(3 * 4096, 'x'));
            CloseFile(f);
        },
        ::testing::ExitedWithCode(101),
        "^Runtime error 101 at write news\\.ans\\.\n[^:]+: news\\.ans: File too large\n$");
}

} // namespace
} // namespace kelva
