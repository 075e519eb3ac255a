// For the file-layer suites' cases with a second local user: running a piece of a test as
// that user (needs root), fs.protected_symlinks set for one test and put back, and an
// attacker that acts the moment a file appears in a folder.
#pragma once

#include "platform/base/run_error.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

namespace kelva::testing {

// A uid and gid that no account uses, standing for the board's own user, and a third
// user beside it.
constexpr uid_t BoardUser = 4242;
constexpr gid_t BoardGroup = 4242;
constexpr uid_t OtherUser = 4343;

// Runs `body` in a child process as another user; gives its exit code (128 + the signal
// for a child killed by one).
inline int RunAs(uid_t uid, gid_t gid, const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(120);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#define REQUIRE_ROOT()                                                                             \
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user"

// Sets the soft resource limit of this process to `value`, and puts it back before a
// run error ends the process (the sanitizers' own exit needs descriptors).
inline void Limit(int resource, rlim_t value) {
    static int limited = 0;
    static rlimit before{};
    limited = resource;
    ::getrlimit(resource, &before);
    const rlimit limit = {value, before.rlim_max};
    ::setrlimit(resource, &limit);
    SetRunErrorHook([] { ::setrlimit(limited, &before); });
}

// fs.protected_symlinks at `value` while it lives; `set` says whether it could be set.
class ProtectedSymlinks {
  public:
    explicit ProtectedSymlinks(char value) {
        old_ = Read();
        set = old_ != 0 && Write(value) && Read() == value;
    }
    ~ProtectedSymlinks() {
        if (old_ != 0) Write(old_);
    }
    bool set = false;

  private:
    static constexpr const char* Path = "/proc/sys/fs/protected_symlinks";
    static char Read() {
        const int fd = ::open(Path, O_RDONLY);
        char c = 0;
        if (fd < 0 || ::read(fd, &c, 1) != 1) c = 0;
        if (fd >= 0) ::close(fd);
        return c;
    }
    static bool Write(char c) {
        const int fd = ::open(Path, O_WRONLY);
        const bool ok = fd >= 0 && ::write(fd, &c, 1) == 1;
        if (fd >= 0) ::close(fd);
        return ok;
    }
    char old_ = 0;
};

#define REQUIRE_PROTECTED_SYMLINKS(guard)                                                          \
    if (!(guard).set) GTEST_SKIP() << "fs.protected_symlinks cannot be set here"

// A child that waits for a name starting with `prefix` to be created in `folder`, runs
// `act` at once, and ends; it gives up after ten seconds. Its pid; Await gives whether it
// acted.
inline pid_t ActWhenCreated(const std::string& folder, const std::string& prefix,
                            const std::function<void()>& act) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid != 0) {
        ::close(watch);
        return pid;
    }
    ::alarm(10);
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t n = ::read(watch, events, sizeof events);
        if (n <= 0) ::_exit(2);
        for (char* at = events; at < events + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && std::string(event->name).rfind(prefix, 0) == 0) {
                act();
                ::_exit(0);
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
}

inline bool Await(pid_t pid) {
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace kelva::testing
