// The EINTR-safe system calls: each call that a signal cuts short is made again, so that
// a signal is never taken for a failure; and the one signal that a write itself raises,
// turned into a failed write. Nothing here ends the program: every call gives the
// system's result (and errno) to its caller, which decides what a failure means.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace kelva {

// The program's check for a request to end it, made after every read and checked write
// and after every interrupted call, so that a long read or write never keeps the program
// from ending. The setup program ends itself here on SIGTERM, SIGHUP, SIGINT.
void SetEndCheck(void (*check)());

// Whether a write-all gives the end check its turn after each write. The run-error
// message and the generator's console are written on the way out or beside the run, and
// do without it.
enum class EndCheckRule { AfterEachCall, Never };

// open(2) and openat(2) again when a signal cut them short, after giving the program its
// chance to end.
int OpenNoEintr(const char* path, int flags, mode_t mode = 0666);
int OpenAtNoEintr(int folder, const char* name, int flags, mode_t mode = 0666);
// close(2); the descriptor is gone whatever close says, and EINTR is no failure of the data.
int CloseNoEintr(int fd);
// fsync(2) until it is not interrupted.
int FsyncNoEintr(int fd);
// flock(2) until it is not interrupted.
int FlockNoEintr(int fd, int operation);
// flock(2), waiting for the lock up to `timeoutMs` milliseconds (the end check made
// now and then while it waits): 0, or -1 with errno EWOULDBLOCK when the time ran out, or
// the errno of another failure.
int FlockWithin(int fd, int operation, int timeoutMs);
// read(2) and pread(2), the end check made after each try.
ssize_t ReadNoEintr(int fd, void* out, std::size_t size);
ssize_t PreadNoEintr(int fd, void* out, std::size_t size, off_t at);

// A write past the file-size limit (ulimit -f) fails with EFBIG from now on instead of
// killing the program with SIGXFSZ, so that the failure can be told, or a console line
// dropped. Made once; later calls cost nothing.
void IgnoreFileSizeSignal();

// Writes all `size` bytes, a write at a time. 0 when all went; -1 when a write failed
// (errno says why) or wrote nothing (errno is 0 then).
[[nodiscard]] int WriteAll(int fd, const char* data, std::size_t size, EndCheckRule rule);

} // namespace kelva
