#include "generator/gen_command_line.h"

#include "platform/base/command_line.h"

#include <string_view>

namespace kelva {

namespace {

constexpr ProgramAbout About = {
    "kelvarine",
    "Usage: kelvarine [OPTION]...\n"
    "Makes the bulletin board's two news screen files, one with ANSI colours and one in\n"
    "plain text, from the news pages edited with kelvarineconfig. Meant for the board's\n"
    "nightly event; it asks nothing.\n"
    "\n"
    "It works in the current directory: it reads kelva.cfg (line 1 the end mode, lines 2\n"
    "and 3 the paths of the ANSI and the plain screen file, lines 4 and 5 the sysop's and\n"
    "the board's name) and Kelva.txt (the news pages); both names are matched without\n"
    "regard to case. It writes the two screen files named there; an empty path is the\n"
    "standard output. Its console is the standard error.\n"
    "\n"
    "Options:\n"
    "  -b, --board=NAME  write the screens for this board: ra (the default: bytes 5,\n"
    "                    12, 1 and 23), synchronet, mystic, pcboard, wwiv or ansi\n"
    "      --sauce       end each screen file with a SAUCE record (title, author,\n"
    "                    date); the default for synchronet, mystic and ansi\n"
    "      --no-sauce    write no SAUCE record; the default for ra, pcboard and wwiv\n"
    "  -q, --quiet       no banner and no \"Ready !!\": only errors and warnings (for\n"
    "                    scripts and cron)\n"
    "  -h, --help        show this help and exit\n"
    "  -V, --version     show the version and exit\n"
    "Of --sauce and --no-sauce the last one given counts.\n"
    "\n"
    "Exit status:\n"
    "  0    all screens written (\"Ready !!\")\n"
    "  1    a bad command line (an unknown board, for example)\n"
    "  2    file not found (kelva.cfg or Kelva.txt missing)\n"
    "  3    path not found (a folder on a screen file's path is missing)\n"
    "  4    too many open files\n"
    "  5    access denied\n"
    "  100  a read failed\n"
    "  101  a write failed (for example a full disk)\n"
    "\n"
    "Environment:\n"
    "  NO_COLOR  set and not empty: the console shows no colours\n"
    "\n"
    "Manual: man kelvarine; the files: man 5 kelvarine\n",
};

const OptionDef Options[] = {
    {"board", 'b', true},
    {"sauce"},
    {"no-sauce"},
    {"quiet", 'q'},
};

} // namespace

std::optional<int> ReadGeneratorCommandLine(int argc, char* const argv[], BoardChoice& choice,
                                            ConsoleMode& console) {
    const CommandLine line = ParseCommandLine(argc, argv, Options);
    if (const auto exitCode = CommandLineExit(About, line, false)) return exitCode;
    for (const GivenOption& given : line.options) {
        const std::string_view name = given.def->longName;
        if (name == "board") {
            choice.board = FindBoard(given.value);
            if (choice.board == nullptr)
                return RefuseCommandLine(About, "the board is " + BoardNameList() + ", not",
                                         given.value);
        } else if (name == "quiet") {
            console = ConsoleMode::Quiet;
        } else {
            choice.sauce = name == "sauce";
        }
    }
    return std::nullopt;
}

} // namespace kelva
