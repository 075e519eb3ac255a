#include "platform/base/posix_calls.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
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

int OpenAtNoEintr(int folder, const char* name, int flags, mode_t mode) {
    return RetryInterrupted([&] { return ::openat(folder, name, flags, mode); });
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

int FlockWithin(int fd, int operation, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Short waits first: a save holds the lock for milliseconds.
    long waitUs = 1000;
    for (;;) {
        if (FlockNoEintr(fd, operation | LOCK_NB) == 0) return 0;
        if (errno != EWOULDBLOCK) return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = EWOULDBLOCK;
            return -1;
        }
        const timespec pause = {0, waitUs * 1000};
        ::nanosleep(&pause, nullptr);
        CheckForEnd();
        waitUs = std::min(waitUs * 2, 50000L);
    }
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
