#include "test_support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>

namespace kelva::testing {

namespace {

// The bytes written to a capture file (none to /dev/null).
std::string ReadBack(std::FILE* file) {
    std::string bytes;
    if (file == nullptr) return bytes;
    std::rewind(file);
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

bool OnTerminal(Console console) {
    return console == Console::TerminalForErrors || console == Console::Terminal;
}

} // namespace

ProgramRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                      const RunOptions& options) {
    ProgramRun run;
    const bool onTerminal = OnTerminal(options.console);
    // Unnamed files catch the output, so that nothing lands in the program's folder.
    const auto capture = [&options] {
        return options.keepOutput ? std::tmpfile() : std::fopen("/dev/null", "w");
    };
    std::FILE* out = options.console == Console::Terminal ? nullptr : capture();
    std::FILE* err = onTerminal ? nullptr : capture();
    std::FILE* in = options.input ? std::tmpfile() : nullptr;
    if (in != nullptr) {
        std::fwrite(options.input->data(), 1, options.input->size(), in);
        std::fflush(in);
        std::rewind(in);
    }
    std::vector<std::string> words{program.filename().string()};
    words.insert(words.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    if (onTerminal) {
        // The mode a new pseudo-terminal starts in, known before the program can change it.
        int probeMaster = -1;
        int probeSlave = -1;
        if (::openpty(&probeMaster, &probeSlave, nullptr, nullptr, nullptr) == 0) {
            ::tcgetattr(probeSlave, &run.terminalBefore);
            ::close(probeSlave);
            ::close(probeMaster);
        }
    }
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    const bool sized = options.rows > 0 && options.columns > 0;

    const auto start = std::chrono::steady_clock::now();
    int master = -1;
    const pid_t pid =
        onTerminal ? ::forkpty(&master, nullptr, &run.terminalBefore, sized ? &size : nullptr)
                   : ::fork();
    if (pid == 0) {
        if (options.console == Console::Detached) {
            ::setsid();
            ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
        }
        if (in != nullptr) ::dup2(::fileno(in), STDIN_FILENO);
        if (out != nullptr) ::dup2(::fileno(out), STDOUT_FILENO);
        if (err != nullptr) ::dup2(::fileno(err), STDERR_FILENO);
        for (const std::string& setting : options.environment) {
            if (setting.find('=') == std::string::npos)
                ::unsetenv(setting.c_str());
            else
                ::putenv(const_cast<char*>(setting.c_str()));
        }
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        if (options.user && (::setgroups(0, nullptr) != 0 ||
                             ::setresgid(*options.user, *options.user, *options.user) != 0 ||
                             ::setresuid(*options.user, *options.user, *options.user) != 0))
            ::_exit(125);
        ::execvp(program.c_str(), argv.data()); // a bare name is looked up in PATH
        ::_exit(127);
    }
    if (pid > 0 && onTerminal) {
        char chunk[4096];
        for (;;) {
            pollfd ready{master, POLLIN, 0};
            if (::poll(&ready, 1, options.quietLimitMs) <= 0) {
                ::kill(pid, SIGKILL); // it waits for a key
                break;
            }
            const ssize_t n = ::read(master, chunk, sizeof chunk);
            if (n <= 0) break; // EIO once the child has gone
            run.terminal.append(chunk, static_cast<std::size_t>(n));
        }
        // The mode it left is what the next program on the terminal meets.
        ::tcgetattr(master, &run.terminalAfter);
    }
    if (pid > 0) {
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.peakKiB = usage.ru_maxrss;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (master >= 0) ::close(master);
    run.standardOutput = ReadBack(out);
    run.standardError = ReadBack(err);
    if (in != nullptr) std::fclose(in);
    return run;
}

unsigned UserWithoutPrivilege() {
    return ::geteuid() == 0 ? StrangerId : ::geteuid();
}

void RunWithoutPrivilege(RunOptions& options) {
    if (::geteuid() == 0) options.user = StrangerId;
}

std::string AccountName(unsigned uid) {
    if (const passwd* account = ::getpwuid(uid)) return account->pw_name;
    return "uid " + std::to_string(uid);
}

std::string GroupName(unsigned gid) {
    if (const group* g = ::getgrgid(gid)) return g->gr_name;
    return std::to_string(gid);
}

} // namespace kelva::testing
