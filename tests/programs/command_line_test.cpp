// The command lines of the real programs (the generator, the setup program and the
// viewer): help and version on standard output, anything
// they do not take refused in one line on standard error, and in every case no file of
// the folder touched and the terminal left in its mode.
#include "scratch_dir.h"
#include "test_support/run_program.h"

#include <sys/stat.h>
#include <termios.h>

#include <cstdint>
#include <map>

namespace kelva {
namespace {

// Runs BIN_DIR/program with its words in `folder`, standard input closed off at
// /dev/null, no controlling terminal (so that nothing could be drawn on one) and both
// outputs into files.
testing::ProgramRun RunOnFiles(const std::string& program, const std::vector<std::string>& words,
                               const std::filesystem::path& folder) {
    testing::RunOptions options;
    options.arguments = words;
    options.console = testing::Console::Detached;
    return testing::RunProgram(std::string(KELVA_BIN_DIR) + "/" + program, folder, options);
}

// The same on a pseudo-terminal of 80 x 25 that is the program's controlling terminal and
// all three of its standard files, with TERM set to a terminal that has everything.
testing::ProgramRun RunOnTerminal(const std::string& program, const std::vector<std::string>& words,
                                  const std::filesystem::path& folder) {
    testing::RunOptions options;
    options.arguments = words;
    options.console = testing::Console::Terminal;
    options.environment = {"TERM=xterm-256color"};
    options.rows = 25;
    options.columns = 80;
    options.quietLimitMs = 5000; // a program that waits for a key
    return testing::RunProgram(std::string(KELVA_BIN_DIR) + "/" + program, folder, options);
}

// FNV-1a: a checksum of a file's bytes.
std::uint64_t Checksum(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : bytes) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    }
    return hash;
}

// Every name in the folder with its checksum and modification time.
std::map<std::string, std::string> Fingerprint(const std::filesystem::path& folder) {
    std::map<std::string, std::string> prints;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        prints[entry.path().filename().string()] =
            std::to_string(Checksum(testing::ReadWholeFile(entry.path()))) + " " +
            std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
            std::to_string(info.st_size);
    }
    return prints;
}

enum class Expect { Help, Version, Refusal };

struct Case {
    const char* title;
    const char* program;
    std::vector<std::string> words;
    Expect expect;
    std::string refusal; // the refusal's line, without the program's name in front
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.program;
    for (const std::string& word : c.words)
        *os << " " << word;
}

class ProgramCommandLineTest : public testing::ScratchDirTest,
                               public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        // A folder the programs would change if they ran: a configuration, the news and
        // the two screen files it names.
        testing::WriteWholeFile("kelva.cfg",
                                testing::CrLfLines({"R", "news.ans", "news.asc", "Sysop", "Board",
                                                    "", "", "", "", ""}));
        testing::WriteWholeFile("Kelva.txt",
                                testing::CrLfLines({"14", "22.12.26", "15", "Subject"}));
        testing::WriteWholeFile("news.ans", "old ANSI screens\r\n");
        testing::WriteWholeFile("news.asc", "old plain screens\r\n");
    }
};

std::string ExpectedVersion(const std::string& program) {
    return program + " " + KELVA_PROJECT_VERSION +
           "\n"
           "Copyright (c) 2026 the Kelvarine team\n"
           "This is free software under the MIT licence.\n";
}

void CheckHelp(const std::string& program, const std::string& text) {
    EXPECT_TRUE(text.starts_with("Usage: " + program + " ")) << text;
    EXPECT_NE(text.find("-h, --help"), std::string::npos) << text;
    EXPECT_NE(text.find("-V, --version"), std::string::npos) << text;
    EXPECT_NE(text.find("Exit status:"), std::string::npos) << text;
    EXPECT_NE(text.find("Manual: man " + program), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\n")) << text;
}

TEST_P(ProgramCommandLineTest, OnFiles) {
    const Case& c = GetParam();
    const auto before = Fingerprint(work);
    const testing::ProgramRun outcome = RunOnFiles(c.program, c.words, work);
    EXPECT_EQ(Fingerprint(work), before) << "a file of the folder changed";
    switch (c.expect) {
    case Expect::Help:
        EXPECT_EQ(outcome.exitCode, 0);
        CheckHelp(c.program, outcome.standardOutput);
        EXPECT_EQ(outcome.standardError, "");
        break;
    case Expect::Version:
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.standardOutput, ExpectedVersion(c.program));
        EXPECT_EQ(outcome.standardError, "");
        break;
    case Expect::Refusal:
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.standardOutput, "");
        EXPECT_EQ(outcome.standardError, std::string(c.program) + ": " + c.refusal + " (see '" +
                                             c.program + " --help')\n");
        break;
    }
}

// On a terminal nothing but the text arrives: no screen clearing, no colour, no mode.
TEST_P(ProgramCommandLineTest, OnATerminal) {
    const Case& c = GetParam();
    const auto before = Fingerprint(work);
    const testing::ProgramRun outcome = RunOnTerminal(c.program, c.words, work);
    EXPECT_EQ(Fingerprint(work), before) << "a file of the folder changed";
    EXPECT_EQ(outcome.exitCode, c.expect == Expect::Refusal ? 1 : 0);
    EXPECT_EQ(outcome.terminal.find('\x1b'), std::string::npos) << outcome.terminal;
    EXPECT_FALSE(outcome.terminal.empty());
    EXPECT_NE(outcome.terminalBefore.c_lflag & ICANON, 0u);
    EXPECT_EQ(outcome.terminalAfter.c_lflag, outcome.terminalBefore.c_lflag);
    EXPECT_EQ(outcome.terminalAfter.c_iflag, outcome.terminalBefore.c_iflag);
    EXPECT_EQ(outcome.terminalAfter.c_oflag, outcome.terminalBefore.c_oflag);
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // What all three programs take and refuse alike.
    const auto addCommon = [&cases](const char* program) {
        cases.push_back({"ShortHelp", program, {"-h"}, Expect::Help, ""});
        cases.push_back({"LongHelp", program, {"--help"}, Expect::Help, ""});
        cases.push_back({"ShortVersion", program, {"-V"}, Expect::Version, ""});
        cases.push_back({"LongVersion", program, {"--version"}, Expect::Version, ""});
        cases.push_back(
            {"UnknownOption", program, {"--bogus"}, Expect::Refusal, "unknown option '--bogus'"});
        cases.push_back(
            {"UnknownShortOption", program, {"-x"}, Expect::Refusal, "unknown option '-x'"});
    };
    for (const char* program : {"kelvarine", "kelvarineconfig"}) {
        addCommon(program);
        cases.push_back(
            {"StrayWord", program, {"news"}, Expect::Refusal, "unexpected argument 'news'"});
        cases.push_back({"StrayWordAfterDoubleDash",
                         program,
                         {"--", "-h"},
                         Expect::Refusal,
                         "unexpected argument '-h'"});
    }
    // The viewer takes a FILE, so a word is not refused there.
    const char* viewer = "kelvarineview";
    addCommon(viewer);
    cases.push_back({"TwoFiles",
                     viewer,
                     {"news.ans", "news.asc"},
                     Expect::Refusal,
                     "unexpected argument 'news.asc'"});
    cases.push_back({"HelpAfterAFile", viewer, {"news.ans", "-h"}, Expect::Help, ""});
    cases.push_back({"UnknownOptionAfterAFile",
                     viewer,
                     {"news.ans", "--bogus"},
                     Expect::Refusal,
                     "unknown option '--bogus'"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramCommandLineTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.program) + "_" + info.param.title;
                         });

// Run from cron or a script with no terminal anywhere, the setup program says exactly
// that, and touches nothing.
TEST_F(ProgramCommandLineTest, TheSetupProgramWithoutAnyTerminalSaysSo) {
    const auto before = Fingerprint(work);
    const testing::ProgramRun outcome = RunOnFiles("kelvarineconfig", {}, work);
    EXPECT_EQ(Fingerprint(work), before);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.standardOutput, "");
    EXPECT_EQ(outcome.standardError,
              "kelvarineconfig: no terminal to run on: not on standard input and output, and no "
              "controlling terminal\n");
}

} // namespace
} // namespace kelva
