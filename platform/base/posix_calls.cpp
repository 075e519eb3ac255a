#include "platform/base/posix_calls.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kelva {

namespace {

void (*EndCheck)() = nullptr;

// The signal that cuts a lock's wait short; one the programs use for nothing else.
const int LockTimerSignal = SIGRTMIN + 1;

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
    if (FlockNoEintr(fd, operation | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK) return -1;
    // A blocking wait, not a poll: the kernel wakes a waiter as soon as the lock is let
    // go, so that a program that saves again and again cannot keep another one out. A
    // timer signal cuts the wait short now and then, for the end check and the deadline.
    struct sigaction wake {};
    wake.sa_handler = [](int) {};
    struct sigaction before {};
    ::sigaction(LockTimerSignal, &wake, &before);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = LockTimerSignal;
    timer_t timer{};
    const bool timed = ::timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
    if (timed) {
        const itimerspec every = {{0, 50 * 1000 * 1000}, {0, 50 * 1000 * 1000}};
        ::timer_settime(timer, 0, &every, nullptr);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int result = 0;
    for (;;) {
        // Without a timer, a short poll stands in for the blocking wait.
        result = ::flock(fd, timed ? operation : operation | LOCK_NB);
        if (result == 0 || (errno != EINTR && errno != EWOULDBLOCK)) break;
        CheckForEnd();
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = EWOULDBLOCK;
            break;
        }
        if (!timed) {
            const timespec pause = {0, 5 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
    }
    const int err = errno;
    if (timed) ::timer_delete(timer);
    ::sigaction(LockTimerSignal, &before, nullptr);
    errno = err;
    return result;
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
