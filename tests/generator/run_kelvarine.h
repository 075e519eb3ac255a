// Runs the real generator in the test's folder and collects what it left behind.
#pragma once

#include "scratch_dir.h"
#include "test_support/run_program.h"

namespace kelva::testing {

// Runs build/bin/kelvarine with `folder` as its current directory. The console (the
// standard error) is a file, or a pseudo-terminal when `onTerminal` is set: then what it
// showed is in `terminal`. TERM is xterm-256color, the locale C.UTF-8 and NO_COLOR unset
// unless `environment` ("NAME=value" each) says otherwise. `withoutPrivilege`: as a user
// who may not read a file it does not own (the stranger, when the test runs as root).
inline ProgramRun RunKelvarine(const std::filesystem::path& folder, bool onTerminal = false,
                               const std::vector<std::string>& environment = {},
                               const std::vector<std::string>& arguments = {},
                               bool withoutPrivilege = false) {
    RunOptions options;
    options.arguments = arguments;
    if (withoutPrivilege) RunWithoutPrivilege(options);
    options.console = onTerminal ? Console::TerminalForErrors : Console::Files;
    options.environment = {"TERM=xterm-256color", "NO_COLOR", "LANG=C.UTF-8", "LC_ALL", "LC_CTYPE"};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    return RunProgram(KELVA_BIN_DIR "/kelvarine", folder, options);
}

// The same with command-line arguments, the console a file.
inline ProgramRun RunKelvarineWith(const std::filesystem::path& folder,
                                   const std::vector<std::string>& arguments) {
    return RunKelvarine(folder, false, {}, arguments);
}

// The same run, made by bash after the shell commands `setup` (a file-size limit, the
// standard error sent elsewhere) and under `timeout`: a run that hangs is killed after
// `seconds` and ends with 124; one killed by a signal gives -1, as a direct run does.
inline ProgramRun RunKelvarineAfter(const std::filesystem::path& folder, const std::string& setup,
                                    int seconds = 20) {
    RunOptions options;
    options.arguments = {std::to_string(seconds), "bash", "-c", setup + "\nexec \"$0\"",
                         KELVA_BIN_DIR "/kelvarine"};
    options.environment = {"TERM=xterm-256color", "NO_COLOR"};
    return RunProgram("timeout", folder, options);
}

// The configuration file: the end mode and the two screen paths.
inline void WriteConfig(const std::string& name, const std::string& endMode,
                        const std::string& ansi, const std::string& plain) {
    WriteWholeFile(name, CrLfLines({endMode, ansi, plain, "Sysop", "Board"}));
}

} // namespace kelva::testing
