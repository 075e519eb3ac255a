#include "platform/base/posix_calls.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace kelva {

namespace {

void (*EndCheck)() = nullptr;

void CheckForEnd() {
    if (EndCheck != nullptr) EndCheck();
}

// Calls `call` again while it fails with EINTR, the end check made before each retry.
template <typename Call> auto RetryInterrupted(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) return result;
        CheckForEnd();
    }
}

} // namespace

void SetEndCheck(void (*check)()) {
    EndCheck = check;
}

int OpenNoEintr(const char* path, int flags, mode_t mode) {
    return RetryInterrupted([&] { return ::open(path, flags, mode); });
}

int CloseNoEintr(int fd) {
    const int result = ::close(fd);
    return result != 0 && errno == EINTR ? 0 : result;
}

int FsyncNoEintr(int fd) {
    return RetryInterrupted([&] { return ::fsync(fd); });
}

int FlockNoEintr(int fd, int operation) {
    return RetryInterrupted([&] { return ::flock(fd, operation); });
}

int MkostempNoEintr(char* pattern, int flags) {
    // A failed try may leave its random letters in the pattern: each try starts afresh.
    const std::string fresh = pattern;
    return RetryInterrupted([&] {
        fresh.copy(pattern, fresh.size());
        return ::mkostemp(pattern, flags);
    });
}

ssize_t ReadNoEintr(int fd, void* out, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, out, size);
        CheckForEnd();
        if (n >= 0 || errno != EINTR) return n;
    }
}

ssize_t PreadNoEintr(int fd, void* out, std::size_t size, off_t at) {
    for (;;) {
        const ssize_t n = ::pread(fd, out, size, at);
        CheckForEnd();
        if (n >= 0 || errno != EINTR) return n;
    }
}

void IgnoreFileSizeSignal() {
    static const bool ignored = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

int WriteAll(int fd, const char* data, std::size_t size, EndCheckRule rule) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (rule == EndCheckRule::AfterEachCall) CheckForEnd();
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = 0;
            return -1;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace kelva
