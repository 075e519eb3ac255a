// Runs a real program of the build in the test's folder: arguments, bytes on its
// standard input, and what it printed and its exit code.
#pragma once

#include "common/scratch_dir.h"

#include <fcntl.h>
#include <sys/wait.h>

#include <string>
#include <vector>

namespace kelva::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string standardOutput;
    std::string standardError;
};

inline ProgramRun RunProgram(const std::filesystem::path& folder, const std::string& program,
                             const std::vector<std::string>& args, const std::string& input = "") {
    const std::filesystem::path in = folder.parent_path() / "stdin.bin";
    const std::filesystem::path out = folder.parent_path() / "stdout.bin";
    const std::filesystem::path err = folder.parent_path() / "stderr.bin";
    WriteFileBytes(in, input);
    const std::string path = std::string(KELVA_BIN_DIR) + "/" + program;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(::open(in.c_str(), O_RDONLY), STDIN_FILENO);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    ProgramRun result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.standardOutput = ReadFileBytes(out);
    result.standardError = ReadFileBytes(err);
    return result;
}

} // namespace kelva::testing
