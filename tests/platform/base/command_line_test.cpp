#include "platform/base/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kelva {
namespace {

// A program with options of every kind, as a player of screen files has them.
const std::array<OptionDef, 5> Options = {{
    {"plain"},
    {"fast", 'f'},
    {"speed", 's', true},
    {"png", 0, true},
    {"pace", 0, false},
}};

CommandLine Parse(std::vector<std::string> words) {
    std::vector<char*> argv;
    static char name[] = "prog";
    argv.push_back(name);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(argv.size()) - 1, argv.data(), Options);
}

// Options as "name=value" for comparing.
std::vector<std::string> Given(const CommandLine& line) {
    std::vector<std::string> given;
    for (const GivenOption& option : line.options) {
        given.push_back(std::string(option.def->longName) + "=" + option.value);
    }
    return given;
}

struct Case {
    const char* title;
    std::vector<std::string> words;
    bool help;
    bool version;
    std::vector<std::string> options;
    std::vector<std::string> operands;
    std::string fault;
    std::string culprit;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << "prog";
    for (const std::string& word : c.words)
        *os << " " << word;
}

class ParseCommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(ParseCommandLineTest, ReadsTheLine) {
    const Case& c = GetParam();
    const CommandLine line = Parse(c.words);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(Given(line), c.options);
    EXPECT_EQ(line.operands, c.operands);
    EXPECT_EQ(line.fault, c.fault);
    EXPECT_EQ(line.culprit, c.culprit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    ::testing::Values(
        Case{"Nothing", {}, false, false, {}, {}, "", ""},
        Case{"ShortHelp", {"-h"}, true, false, {}, {}, "", ""},
        Case{"LongHelp", {"--help"}, true, false, {}, {}, "", ""},
        Case{"HelpByPrefix", {"--he"}, true, false, {}, {}, "", ""},
        Case{"ShortVersion", {"-V"}, false, true, {}, {}, "", ""},
        Case{"LongVersion", {"--version"}, false, true, {}, {}, "", ""},
        Case{"HelpStopsTheScan", {"--help", "--bogus"}, true, false, {}, {}, "", ""},
        Case{"FaultBeforeHelpWins",
             {"--bogus", "--help"},
             false,
             false,
             {},
             {},
             "unknown option",
             "--bogus"},
        Case{"UnknownShort", {"-x"}, false, false, {}, {}, "unknown option", "-x"},
        Case{
            "UnknownShortInACluster", {"-fx"}, false, false, {"fast="}, {}, "unknown option", "-x"},
        Case{"UnknownLongWithValue",
             {"--bogus=1"},
             false,
             false,
             {},
             {},
             "unknown option",
             "--bogus=1"},
        Case{"AmbiguousPrefix", {"--p"}, false, false, {}, {}, "ambiguous option", "--p"},
        Case{"UniquePrefix", {"--pl"}, false, false, {"plain="}, {}, "", ""},
        Case{"ValueGivenToAFlag",
             {"--plain=yes"},
             false,
             false,
             {},
             {},
             "no value allowed for option",
             "--plain=yes"},
        Case{"LongOnlyFlagGivenAValue",
             {"--pace=1"},
             false,
             false,
             {},
             {},
             "no value allowed for option",
             "--pace=1"},
        Case{"MissingLongValue",
             {"--speed"},
             false,
             false,
             {},
             {},
             "missing value for option",
             "--speed"},
        Case{"MissingShortValue", {"-s"}, false, false, {}, {}, "missing value for option", "-s"},
        Case{"MissingLongOnlyValue",
             {"page", "--png"},
             false,
             false,
             {},
             {"page"},
             "missing value for option",
             "--png"},
        Case{"Values",
             {"--speed=2400", "-s", "9600", "-s300", "--png", "out"},
             false,
             false,
             {"speed=2400", "speed=9600", "speed=300", "png=out"},
             {},
             "",
             ""},
        Case{"ClusteredFlags", {"-ff"}, false, false, {"fast=", "fast="}, {}, "", ""},
        Case{"OperandsAnywhere",
             {"a.ans", "--fast", "b.ans"},
             false,
             false,
             {"fast="},
             {"a.ans", "b.ans"},
             "",
             ""},
        Case{"DashIsAnOperand", {"-", "--plain"}, false, false, {"plain="}, {"-"}, "", ""},
        Case{"DoubleDashEndsOptions",
             {"--", "--help", "-x"},
             false,
             false,
             {},
             {"--help", "-x"},
             "",
             ""},
        Case{"ValueMayLookLikeAnOption",
             {"--png", "--help"},
             false,
             false,
             {"png=--help"},
             {},
             "",
             ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.title); });

TEST(ParseCommandLine, ScanCanBeRepeated) {
    // An earlier scan that stopped inside a cluster must not leak into the next one.
    EXPECT_EQ(Parse({"-xf"}).culprit, "-x");
    const CommandLine again = Parse({"-f"});
    EXPECT_EQ(Given(again), std::vector<std::string>{"fast="});
    EXPECT_EQ(again.fault, "");
}

TEST(CommandLineExit, WordsRefusedOnlyWhereNoneAreTaken) {
    const ProgramAbout about{"prog", "help\n"};
    CommandLine line;
    line.operands = {"word"};
    EXPECT_EQ(CommandLineExit(about, line, true), std::nullopt);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CommandLineExit(about, line, false), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "prog: unexpected argument 'word' (see 'prog --help')\n");
}

} // namespace
} // namespace kelva
