// The real generator in a folder of its own: the console, the stops, and the failures.
#include "generator/generator_main.h"
#include "generator/run_kelvarine.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kelva {
namespace {

using testing::CrLfLines;
using testing::FolderNames;
using testing::ReadWholeFile;
using testing::RunKelvarine;
using testing::RunKelvarineAfter;
using testing::WriteConfig;
using testing::WriteWholeFile;

class KelvarineRunTest : public testing::ScratchDirTest {};

const std::string Rule = "\xE2\x94\x80"; // character 196 in UTF-8

std::string Rules(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += Rule;
    return text;
}

// The banner as plain lines, as a log shows it.
std::string PlainBanner() {
    return Rules(8) + "[Kelvarine 1.00]" + Rules(18) + "[" + std::string(ConsoleNotice) + "]" +
           Rules(5) + "\n\n Creating Output-Screens \n\n" +
           " For help using Kelvarine read the documentation, or call one of the   \n" +
           " Support-Boards. \n\n\n\n\n" + Rules(79) + "\n";
}

// A page of the news file with the given subject.
std::vector<std::string> Page(const std::string& subject) {
    std::vector<std::string> lines = {"14", "22.12.2026", "12", subject};
    for (int k = 1; k <= 10; ++k) {
        lines.push_back("3");
        lines.push_back("Body line " + std::to_string(k));
    }
    return lines;
}

std::string NewsOf(const std::vector<std::string>& subjects) {
    std::vector<std::string> lines;
    for (const std::string& subject : subjects) {
        const std::vector<std::string> page = Page(subject);
        lines.insert(lines.end(), page.begin(), page.end());
    }
    return CrLfLines(lines);
}

std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

TEST_F(KelvarineRunTest, ACompleteRunShowsTheBannerAndReady) {
    WriteConfig("kelva.cfg", "R", "news.ans", "news.asc");
    WriteWholeFile("Kelva.txt", NewsOf({"One", "Two"}));
    const testing::ProgramRun run = RunKelvarine(work);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardError, PlainBanner() + "Ready !!" + std::string(31, ' ') + "\n");
    EXPECT_EQ(Count(ReadWholeFile("news.ans"), "\x1b[?7h"), 2u);
    EXPECT_EQ(Count(ReadWholeFile("news.asc"), "\x05\xda["), 2u);
}

TEST_F(KelvarineRunTest, OnATerminalTheConsoleIsDrawnWithTheTerminalsSequences) {
    WriteConfig("kelva.cfg", "", "news.ans", "news.asc");
    WriteWholeFile("Kelva.txt", "");
    const testing::ProgramRun run = RunKelvarine(work, true);
    EXPECT_EQ(run.exitCode, 0);
    const std::string& console = run.terminal;
    // xterm-256color's clear, setaf and sgr0.
    EXPECT_EQ(
        console.rfind("\x1b[H\x1b[2J\x1b[97m" + Rule + "\x1b[94m" + Rules(7) + "[\x1b[93m", 0), 0u);
    EXPECT_NE(console.find("\x1b[91m Creating Output-Screens "), std::string::npos);
    EXPECT_NE(console.find("\x1b[3;2H\x1b[97mReady !!" + std::string(31, ' ')), std::string::npos);
    const std::string last = "\x1b[10;1H\x1b(B\x1b[m";
    ASSERT_GE(console.size(), last.size());
    EXPECT_EQ(console.substr(console.size() - last.size()), last);
}

bool HasColor(const std::string& console) {
    for (std::size_t at = console.find("\x1b["); at != std::string::npos;
         at = console.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < console.size() &&
               (std::isdigit(static_cast<unsigned char>(console[end])) || console[end] == ';'))
            ++end;
        if (end < console.size() && console[end] == 'm') return true;
    }
    return false;
}

struct ConsoleCase {
    const char* title;
    std::vector<std::string> environment;
    bool cursor; // cleared and placed
    bool color;
};

void PrintTo(const ConsoleCase& c, std::ostream* os) {
    *os << c.title;
}

class KelvarineConsoleTest : public KelvarineRunTest,
                             public ::testing::WithParamInterface<ConsoleCase> {};

// Colour and cursor only where the terminal has them and NO_COLOR does not refuse colour;
// a padded description (vt100) never shows its padding.
TEST_P(KelvarineConsoleTest, UsesWhatTheTerminalHas) {
    const ConsoleCase& c = GetParam();
    WriteConfig("kelva.cfg", "", "news.ans", "news.asc");
    WriteWholeFile("Kelva.txt", "");
    const testing::ProgramRun run = RunKelvarine(work, true, c.environment);
    EXPECT_EQ(run.exitCode, 0);
    const std::string& console = run.terminal;
    EXPECT_EQ(console.find("$<"), std::string::npos) << console;
    EXPECT_EQ(console.find("\x1b[3;2H") != std::string::npos, c.cursor) << console;
    EXPECT_EQ(HasColor(console), c.color) << console;
    if (!c.cursor) {
        // The log's plain lines, as the terminal turns each line end into CR LF.
        std::string lines;
        for (const char ch : PlainBanner() + "Ready !!" + std::string(31, ' ') + "\n")
            lines += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        EXPECT_EQ(console, lines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, KelvarineConsoleTest,
    ::testing::Values(ConsoleCase{"Colors", {}, true, true},
                      ConsoleCase{"NoColor", {"NO_COLOR=1"}, true, false},
                      ConsoleCase{"EmptyNoColorIsNotSet", {"NO_COLOR="}, true, true},
                      ConsoleCase{"Vt100HasNoColors", {"TERM=vt100"}, true, false},
                      ConsoleCase{"DumbGetsPlainLines", {"TERM=dumb"}, false, false},
                      ConsoleCase{
                          "UnknownTypeGetsPlainLines", {"TERM=no-such-terminal"}, false, false}),
    [](const ::testing::TestParamInfo<ConsoleCase>& info) {
        return std::string(info.param.title);
    });

TEST_F(KelvarineRunTest, AMissingConfigurationEndsWithError2AndTouchesNothing) {
    WriteWholeFile("Kelva.txt", NewsOf({"One"}));
    WriteWholeFile("news.ans", "old");
    const testing::ProgramRun run = RunKelvarine(work);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.standardError, PlainBanner() + "Runtime error 2 at open Kelva.Cfg.\n" +
                                     "kelvarine: kelva.cfg: No such file or directory\n" +
                                     "kelvarine: hint: run kelvarineconfig in this folder first\n");
    EXPECT_EQ(FolderNames(work), (std::vector<std::string>{"Kelva.txt", "news.ans"}));
    EXPECT_EQ(ReadWholeFile("news.ans"), "old");
}

TEST_F(KelvarineRunTest, TheConfigurationIsFoundInAnyLetterCase) {
    WriteConfig("KELVA.CFG", "W", "news.ans", "news.asc");
    WriteWholeFile("KELVA.TXT", NewsOf({"One"}));
    const testing::ProgramRun run = RunKelvarine(work);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(Count(ReadWholeFile("news.ans"), "Wait 10 Seconds"), 1u);
}

TEST_F(KelvarineRunTest, WithTwoSpellingsPresentTheLowerCaseFilesAreRead) {
    // The setup program saves into these two; the generator must read the same ones.
    WriteConfig("Kelva.Cfg", "W", "wrong.ans", "wrong.asc");
    WriteConfig("kelva.cfg", "R", "news.ans", "news.asc");
    WriteWholeFile("Kelva.txt", NewsOf({"Wrong"}));
    WriteWholeFile("kelva.txt", NewsOf({"One", "Two"}));
    const testing::ProgramRun run = RunKelvarine(work);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    const std::string ansi = ReadWholeFile("news.ans");
    EXPECT_EQ(Count(ansi, "Press Return"), 2u);
    EXPECT_EQ(Count(ansi, "Two"), 1u);
    EXPECT_EQ(Count(ansi, "Wrong"), 0u);
}

struct FailureCase {
    const char* what;
    std::string ansiPath;
    std::string plainPath;
    bool newsFile;
    int code;
    std::string lines; // the standard error after the banner
};

// The run-error line as it always was, then the host file and the system's reason, and a
// hint where the fix is plain.
TEST_F(KelvarineRunTest, FailedFileOperationsEndWithTheirNumbersAndSayWhy) {
    std::filesystem::create_directory("folder");
    const FailureCase cases[] = {
        {"missing news file", "news.ans", "news.asc", false, 2,
         "Runtime error 2 at open Kelva.txt.\n"
         "kelvarine: kelva.txt: No such file or directory\n"
         "kelvarine: hint: run kelvarineconfig in this folder first (its Edit makes the news "
         "file)\n"},
        {"missing folder", "nofolder/news.ans", "news.asc", true, 3,
         "Runtime error 3 at create nofolder/news.ans.\n"
         "kelvarine: nofolder/news.ans: No such file or directory\n"},
        {"path is a folder", "news.ans", "folder", true, 5,
         "Runtime error 5 at create folder.\n"
         "kelvarine: folder: Is a directory\n"
         "kelvarine: hint: folder is a folder, where a file should be\n"},
        {"full disk", "/dev/full", "news.asc", true, 101,
         "Runtime error 101 at write /dev/full.\n"
         "kelvarine: /dev/full: No space left on device\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("Kelva.txt");
        if (c.newsFile) WriteWholeFile("Kelva.txt", NewsOf({"One"}));
        WriteWholeFile("news.ans", "old");
        WriteWholeFile("news.asc", "old");
        WriteConfig("kelva.cfg", "R", c.ansiPath, c.plainPath);
        const testing::ProgramRun run = RunKelvarine(work);
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_EQ(run.standardError, PlainBanner() + c.lines);
        if (!c.newsFile) {
            // Neither screen file is touched when the news cannot be read.
            EXPECT_EQ(ReadWholeFile("news.ans"), "old");
            EXPECT_EQ(ReadWholeFile("news.asc"), "old");
        }
    }
}

// A configuration it cannot read, in a quiet run: the run-error line, the reason and the
// hint. Root reads every file, so as root the run is made as a user without privilege.
TEST_F(KelvarineRunTest, AConfigurationItCannotReadSaysWhy) {
    WriteWholeFile("Kelva.txt", NewsOf({"One"}));
    const struct {
        const char* what;
        bool folder;
        std::string lines;
    } cases[] = {
        {"a folder", true,
         "Runtime error 5 at open Kelva.Cfg.\n"
         "kelvarine: kelva.cfg: Is a directory\n"
         "kelvarine: hint: kelva.cfg is a folder, where a file should be\n"},
        {"a file it may not read", false,
         "Runtime error 5 at open Kelva.Cfg.\n"
         "kelvarine: kelva.cfg: Permission denied\n"
         "kelvarine: hint: kelva.cfg is owned by " +
             testing::AccountName(::geteuid()) + ":" + testing::GroupName(::getegid()) +
             " with mode ----------; you are " +
             testing::AccountName(testing::UserWithoutPrivilege()) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("kelva.cfg");
        if (c.folder) {
            std::filesystem::create_directory("kelva.cfg");
        } else {
            WriteConfig("kelva.cfg", "R", "news.ans", "news.asc");
            ASSERT_EQ(::chmod("kelva.cfg", 0), 0);
        }
        const testing::ProgramRun run = RunKelvarine(work, false, {}, {"--quiet"}, true);
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.standardError, c.lines);
    }
}

// A data file that is a FIFO or a device is refused at once: never waited on (a cron job
// would never end) or read without end. A hang is killed and fails as exit 124.
TEST_F(KelvarineRunTest, ADataFileThatIsNoRegularFileIsRefusedAtOnce) {
    const struct {
        const char* what;
        const char* name;
        bool fifo; // else a link to /dev/zero
        std::string message;
    } cases[] = {
        {"news file a FIFO", "Kelva.txt", true, "open Kelva.txt"},
        {"news file the zero device", "Kelva.txt", false, "open Kelva.txt"},
        {"configuration a FIFO", "kelva.cfg", true, "open Kelva.Cfg"},
        {"configuration the zero device", "kelva.cfg", false, "open Kelva.Cfg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : FolderNames(work))
            std::filesystem::remove(name);
        WriteConfig("kelva.cfg", "R", "news.ans", "news.asc");
        WriteWholeFile("Kelva.txt", NewsOf({"One"}));
        WriteWholeFile("news.ans", "old");
        std::filesystem::remove(c.name);
        if (c.fifo)
            ASSERT_EQ(::mkfifo(c.name, 0644), 0);
        else
            std::filesystem::create_symlink("/dev/zero", c.name);
        const testing::ProgramRun run = RunKelvarineAfter(work, "", 10);
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.standardError, PlainBanner() + "Runtime error 5 at " + c.message + ".\n" +
                                         "kelvarine: " + c.name + ": not a regular file\n");
        EXPECT_EQ(ReadWholeFile("news.ans"), "old");
        EXPECT_FALSE(std::filesystem::exists("news.asc"));
    }
}

// A console that cannot be written does not stop the screens: the generator is never
// killed by SIGXFSZ (a log already past the file-size limit) or SIGPIPE, and what it
// cannot write is dropped.
TEST_F(KelvarineRunTest, AConsoleThatCannotBeWrittenDoesNotStopTheScreens) {
    const std::string log(70 * 1024, 'x');
    const struct {
        const char* what;
        std::string setup;
    } cases[] = {
        {"log past the file-size limit", "ulimit -f 64\nexec 2>>big.log"},
        {"full disk", "exec 2>/dev/full"},
        {"closed pipe", "exec 2> >(:)\nwait $!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : FolderNames(work))
            std::filesystem::remove(name);
        WriteConfig("kelva.cfg", "R", "news.ans", "news.asc");
        WriteWholeFile("Kelva.txt", NewsOf({"One", "Two"}));
        WriteWholeFile("big.log", log);
        const testing::ProgramRun run = RunKelvarineAfter(work, c.setup);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(Count(ReadWholeFile("news.ans"), "\x1b[?7h"), 2u);
        EXPECT_EQ(Count(ReadWholeFile("news.asc"), "\x05\xda["), 2u);
        EXPECT_EQ(ReadWholeFile("big.log"), log);
    }
}

// Quiet: nothing but what went wrong; a good run says nothing at all.
TEST_F(KelvarineRunTest, AQuietRunShowsOnlyErrors) {
    WriteConfig("kelva.cfg", "R", "news.ans", "news.asc");
    WriteWholeFile("Kelva.txt", NewsOf({"One", "Two"}));
    for (const std::string option : {"-q", "--quiet"}) {
        SCOPED_TRACE(option);
        for (const bool onTerminal : {false, true}) {
            const testing::ProgramRun run = RunKelvarine(work, onTerminal, {}, {option});
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.standardError, "");
            EXPECT_EQ(run.terminal, "");
            EXPECT_EQ(Count(ReadWholeFile("news.ans"), "Press Return"), 2u);
        }
    }
    std::filesystem::remove("Kelva.txt");
    const testing::ProgramRun failed = RunKelvarine(work, false, {}, {"--quiet"});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_EQ(failed.standardError,
              "Runtime error 2 at open Kelva.txt.\n"
              "kelvarine: kelva.txt: No such file or directory\n"
              "kelvarine: hint: run kelvarineconfig in this folder first (its Edit makes the news "
              "file)\n");
}

// Outside a UTF-8 locale the banner's lines are ASCII; the screen files stay code page 437.
TEST_F(KelvarineRunTest, InALocaleThatIsNotUtf8TheConsoleIsAscii) {
    WriteConfig("kelva.cfg", "R", "news.ans", "news.asc");
    WriteWholeFile("Kelva.txt", NewsOf({"One"}));
    const testing::ProgramRun utf8 = RunKelvarine(work);
    const std::string ansi = ReadWholeFile("news.ans");
    const std::string plain = ReadWholeFile("news.asc");
    std::string asciiBanner = PlainBanner();
    for (std::size_t at; (at = asciiBanner.find(Rule)) != std::string::npos;)
        asciiBanner.replace(at, Rule.size(), "-");
    for (const char* locale : {"LANG=C", "LANG=POSIX"}) {
        SCOPED_TRACE(locale);
        const testing::ProgramRun run = RunKelvarine(work, false, {locale});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.standardError, asciiBanner + "Ready !!" + std::string(31, ' ') + "\n");
        EXPECT_EQ(ReadWholeFile("news.ans"), ansi);
        EXPECT_EQ(ReadWholeFile("news.asc"), plain);
        // On a terminal, too: the same clears and moves, no byte outside ASCII.
        const testing::ProgramRun shown = RunKelvarine(work, true, {locale});
        EXPECT_EQ(shown.exitCode, 0);
        EXPECT_TRUE(std::all_of(shown.terminal.begin(), shown.terminal.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        EXPECT_NE(shown.terminal.find("\x1b[94m-------["), std::string::npos) << shown.terminal;
    }
    EXPECT_EQ(utf8.standardError, PlainBanner() + "Ready !!" + std::string(31, ' ') + "\n");
}

// A screen path that names a data file, or both paths one file, ends the run before any
// screen is written; the data files stay as they were.
TEST_F(KelvarineRunTest, ADataFileIsNoScreenFile) {
    std::filesystem::create_directory("sub");
    struct Case {
        const char* what;
        std::string ansiPath;
        std::string plainPath;
        std::string message;
    };
    const Case cases[] = {
        {"ANSI file is the news file", "Kelva.txt", "news.asc",
         "create Kelva.txt, which is the news file"},
        {"plain file is the news file by another path", "news.ans", "sub/../Kelva.txt",
         "create sub/../Kelva.txt, which is the news file"},
        {"plain file is the configuration", "news.ans", "sub/../kelva.cfg",
         "create sub/../kelva.cfg, which is the configuration file"},
        {"both paths one file", "news.ans", "./news.ans",
         "create ./news.ans, which is the ANSI screen file"},
        {"both paths one new file", "sub/new.ans", "sub/../sub/new.ans",
         "create sub/../sub/new.ans, which is the ANSI screen file"},
        // The case-blind look-up would make these the data files from the next run on.
        {"ANSI file is the news file in other letters", "KELVA.TXT", "news.asc",
         "create KELVA.TXT, which is the news file"},
        {"plain file is the configuration in other letters", "news.ans", "sub/../KELVA.CFG",
         "create sub/../KELVA.CFG, which is the configuration file"},
        {"ANSI file is the news file's copy", "Kelva1.TXT", "news.asc",
         "create Kelva1.TXT, which is the news file's copy"},
    };
    const std::string news = NewsOf({"One", "Two"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : FolderNames(work))
            if (name != "sub") std::filesystem::remove(name);
        WriteWholeFile("Kelva.txt", news);
        WriteWholeFile("news.ans", "old");
        WriteConfig("kelva.cfg", "R", c.ansiPath, c.plainPath);
        const std::string config = ReadWholeFile("kelva.cfg");
        const testing::ProgramRun run = RunKelvarine(work);
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.standardError, PlainBanner() + "Runtime error 5 at " + c.message + ".\n");
        EXPECT_EQ(ReadWholeFile("Kelva.txt"), news);
        EXPECT_EQ(ReadWholeFile("kelva.cfg"), config);
        EXPECT_EQ(ReadWholeFile("news.ans"), "old");
        EXPECT_EQ(FolderNames(work),
                  (std::vector<std::string>{"Kelva.txt", "kelva.cfg", "news.ans", "sub"}));
    }
}

// A screen file that must be written in place (it has a second link) says so in one
// console line; the run goes on.
TEST_F(KelvarineRunTest, AScreenWrittenInPlaceIsToldOnTheConsole) {
    WriteConfig("kelva.cfg", "R", "news.ans", "news.asc");
    WriteWholeFile("Kelva.txt", NewsOf({"One"}));
    WriteWholeFile("news.ans", "old");
    ASSERT_EQ(::link("news.ans", (root / "backup.ans").c_str()), 0);
    const testing::ProgramRun run = RunKelvarine(work);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardError,
              PlainBanner() +
                  " news.ans was written in place (it has more than one link): a power cut "
                  "during the write could leave it cut short\n" +
                  "Ready !!" + std::string(31, ' ') + "\n");
    EXPECT_EQ(ReadWholeFile(root / "backup.ans"), ReadWholeFile("news.ans"));
}

TEST_F(KelvarineRunTest, ControlBytesOfAScreenPathAreShownEscapedInTheErrorLine) {
    WriteWholeFile("Kelva.txt", NewsOf({"One"}));
    WriteConfig("kelva.cfg", "R",
                "no\x1b]0;title\x07"
                "dir\nx/news.ans",
                "news.asc");
    const testing::ProgramRun run = RunKelvarine(work);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.standardError,
              PlainBanner() +
                  "Runtime error 3 at create no\\x1b]0;title\\x07dir\\x0ax/news.ans.\n"
                  "kelvarine: no\\x1b]0;title\\x07dir\\x0ax/news.ans: No such file or directory\n");
}

TEST_F(KelvarineRunTest, AFailedRunLeavesTheOldScreensWhole) {
    WriteWholeFile("Kelva.txt", NewsOf({"One", "Two", "Three"}));
    WriteWholeFile("news.ans", "old ANSI");
    WriteWholeFile("news.asc", "old plain");
    // The plain file's folder is gone by the time it is written: a plain file in a folder
    // that is a file.
    WriteWholeFile("file", "");
    WriteConfig("kelva.cfg", "R", "news.ans", "file/news.asc");
    const testing::ProgramRun run = RunKelvarine(work);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(ReadWholeFile("news.ans"), "old ANSI");
    EXPECT_EQ(FolderNames(work),
              (std::vector<std::string>{"Kelva.txt", "file", "kelva.cfg", "news.ans", "news.asc"}));

    // A good run puts both in place, whole.
    WriteConfig("kelva.cfg", "R", "news.ans", "news.asc");
    EXPECT_EQ(RunKelvarine(work).exitCode, 0);
    EXPECT_EQ(Count(ReadWholeFile("news.ans"), "\x1b[?7h"), 3u);
    EXPECT_EQ(Count(ReadWholeFile("news.asc"), "\x05\xda["), 3u);
    EXPECT_EQ(FolderNames(work),
              (std::vector<std::string>{"Kelva.txt", "file", "kelva.cfg", "news.ans", "news.asc"}));
}

struct StopCase {
    const char* what;
    std::string news;
    std::size_t pages;
};

TEST_F(KelvarineRunTest, TheRunStopsAtTheFirstEmptySubjectOrTheEnd) {
    const std::vector<std::string> ten = {"1", "2", "", "4", "5", "6", "7", "8", "9", "10"};
    const StopCase cases[] = {
        {"empty news file", "", 0},
        {"first subject empty", NewsOf({"", "Two", "Three"}), 0},
        {"third subject empty", NewsOf(ten), 2},
        {"a blank subject is written", NewsOf({" ", "Two"}), 2},
        {"end after a subject", NewsOf({"One"}) + CrLfLines({"1", "Date", "1", "Cut short"}), 2},
        {"Ctrl-Z ends the news", NewsOf({"One"}) + "\x1a" + NewsOf({"Two"}), 1},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWholeFile("Kelva.txt", c.news);
        WriteWholeFile("news.ans", "left from an earlier run");
        WriteWholeFile("news.asc", "left from an earlier run");
        WriteConfig("kelva.cfg", "W", "news.ans", "news.asc");
        const testing::ProgramRun run = RunKelvarine(work);
        EXPECT_EQ(run.exitCode, 0);
        const std::string ansi = ReadWholeFile("news.ans");
        const std::string plain = ReadWholeFile("news.asc");
        EXPECT_EQ(Count(ansi, "\x1b[?7h"), c.pages);
        EXPECT_EQ(Count(plain, "\x05\xda["), c.pages);
        if (c.pages == 0) {
            EXPECT_EQ(ansi, "");
            EXPECT_EQ(plain, "");
        }
    }
}

} // namespace
} // namespace kelva
