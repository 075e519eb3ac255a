// Runs a program to its end and collects what it left: exit code, standard output and
// standard error, what it sent to a pseudo-terminal and the terminal's mode before and
// after, its time and its peak memory.
#pragma once

#include <termios.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelva::testing {

// What the program's standard files are.
enum class Console {
    Files,             // this process's standard input; output and errors into files
    Detached,          // /dev/null, and no controlling terminal; output and errors into files
    TerminalForErrors, // a pseudo-terminal as input, errors and controlling terminal;
                       // output into a file
    Terminal,          // a pseudo-terminal as all three and the controlling terminal
};

struct RunOptions {
    std::vector<std::string> arguments;
    Console console = Console::Files;
    // For the program, in turn: "NAME=value" sets a variable, "NAME" alone removes it.
    std::vector<std::string> environment;
    // The pseudo-terminal's size; 0 leaves it as a new one comes.
    int rows = 0;
    int columns = 0;
    // On a pseudo-terminal: a program that sends nothing for this long is taken to wait
    // for a key and is killed (-1: wait as long as it runs).
    int quietLimitMs = -1;
    // Off: output and errors (those not on the terminal) go to /dev/null, for programs
    // whose output would be large or whose runner must stay small.
    bool keepOutput = true;
    // Bytes on the standard input (a file) instead of what `console` gives it.
    std::optional<std::string> input;
    // The program runs as this uid and gid, with no other groups (root's tests use it to
    // meet a file that the program may not read, which root reads).
    std::optional<unsigned> user;
};

// A uid and gid that no account uses: the user a root's test runs a program as.
constexpr unsigned StrangerId = 4242;
// Who a program that meets a file it may not read runs as: the stranger under root, else
// the test's own user.
unsigned UserWithoutPrivilege();
// The options for a run as that user: nothing to change unless the test runs as root.
void RunWithoutPrivilege(RunOptions& options);
// An account's name, or "uid N" where it has none; a group's name, or its number.
std::string AccountName(unsigned uid);
std::string GroupName(unsigned gid);

struct ProgramRun {
    int exitCode = -1; // -1 when it did not exit (a signal) or could not start
    std::string standardOutput;
    std::string standardError;
    std::string terminal;     // all it sent to the pseudo-terminal
    termios terminalBefore{}; // the mode of the pseudo-terminal when it started
    termios terminalAfter{};  // and when it ended
    double seconds = 0;       // wall time from start to end
    long peakKiB = 0;         // peak resident memory
};

// Runs `program` (a path, or a name looked up in PATH) with `folder` as its current
// directory.
ProgramRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                      const RunOptions& options = {});

} // namespace kelva::testing
