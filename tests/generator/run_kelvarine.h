// Runs the real generator in the test's folder and collects what it left behind.
#pragma once

#include "common/scratch_dir.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>

namespace kelva::testing {

struct RunResult {
    int exitCode = -1;
    std::string standardOutput;
    std::string standardError; // the console
};

// Runs build/bin/kelvarine with `folder` as its current directory. The console is a
// file, or a pseudo-terminal when `onTerminal` is set, of TERM=xterm-256color unless
// `environment` ("NAME=value" each) says otherwise.
inline RunResult RunKelvarine(const std::filesystem::path& folder, bool onTerminal = false,
                              const std::vector<std::string>& environment = {}) {
    const std::filesystem::path out = folder.parent_path() / "stdout.bin";
    const std::filesystem::path err = folder.parent_path() / "stderr.bin";
    RunResult result;
    int master = -1;
    const pid_t pid = onTerminal ? ::forkpty(&master, nullptr, nullptr, nullptr) : ::fork();
    if (pid == 0) {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(outFd, STDOUT_FILENO);
        if (!onTerminal) {
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(errFd, STDERR_FILENO);
        }
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm-256color", 1);
        ::unsetenv("NO_COLOR");
        for (const std::string& setting : environment)
            ::putenv(const_cast<char*>(setting.c_str()));
        ::execl(KELVA_BIN_DIR "/kelvarine", "kelvarine", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (onTerminal) {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(master, chunk, sizeof chunk);
            if (n <= 0) break; // EIO once the child has gone
            result.standardError.append(chunk, static_cast<std::size_t>(n));
        }
        ::close(master);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.standardOutput = ReadFileBytes(out);
    if (!onTerminal) result.standardError = ReadFileBytes(err);
    return result;
}

// The configuration file: the end mode and the two screen paths.
inline void WriteConfig(const std::string& name, const std::string& endMode,
                        const std::string& ansi, const std::string& plain) {
    WriteFileBytes(name, CrLfLines({endMode, ansi, plain, "Sysop", "Board"}));
}

} // namespace kelva::testing
