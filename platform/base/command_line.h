// The command line of each program: -h/--help and -V/--version, the program's own
// options and its operands, and the one-line refusal of anything else. Nothing here
// touches a file or the terminal, so that asking for help never changes anything. Nothing
// here ends the program either: a fault comes back in the parsed line, and each call gives
// the exit code for the program's main to return.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelva {

// What a program says about itself.
struct ProgramAbout {
    const char* name; // the command's name, as messages and the version show it
    const char* help; // the whole --help text, ending in a line end
};

// The version of the build ("1.00").
const char* ProgramVersion();

// One option of a program besides -h and -V. `shortName` 0: long form only.
struct OptionDef {
    const char* longName;
    char shortName = 0;
    bool takesValue = false;
};

struct GivenOption {
    const OptionDef* def = nullptr;
    std::string value;
};

struct CommandLine {
    bool help = false;    // -h or --help came before any fault
    bool version = false; // -V or --version came before any fault
    std::vector<GivenOption> options;
    std::vector<std::string> operands; // words, "-" and everything after "--"
    // The first fault ("unknown option", "missing value for", ...) and the argument it is
    // about; empty when the line is sound.
    std::string fault;
    std::string culprit;
};

// Reads argv[1..argc-1] in GNU style: options and operands in any order, "--" ends the
// options, "--name=value" or "--name value", "-x value" or "-xvalue", clustered short
// options, unique prefixes of long names. Parsing stops at the first fault, or at help
// or version.
CommandLine ParseCommandLine(int argc, char* const argv[], std::span<const OptionDef> options);

// Prints the help or the version on standard output; gives the exit code (0, or 1 when
// standard output cannot be written).
int PrintHelp(const ProgramAbout& about);
int PrintVersion(const ProgramAbout& about);

// The refusal: "NAME: FAULT 'CULPRIT' (see 'NAME --help')" on standard error; gives 1.
int RefuseCommandLine(const ProgramAbout& about, const std::string& fault,
                      const std::string& culprit);

// Help, version or a fault, as each program treats them; nothing when the program is to
// run. `operandsAllowed` false: a word is refused as well.
std::optional<int> CommandLineExit(const ProgramAbout& about, const CommandLine& line,
                                   bool operandsAllowed);

// For a program that takes no options and no operands: the exit code after help,
// version or a refusal, or nothing when it is to run.
std::optional<int> HandleBareCommandLine(const ProgramAbout& about, int argc, char* const argv[]);

} // namespace kelva
