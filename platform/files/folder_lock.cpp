#include "platform/files/folder_lock.h"

#include "platform/base/posix_calls.h"
#include "platform/base/run_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kelva {

namespace {

constexpr int LockWaitMs = 10000;

// The one lock of this program: its descriptor, how often it is held, and how.
struct LockState {
    bool enabled = true;
    int fd = -1;
    int holders = 0;
    LockKind kind = LockKind::Shared;
    pid_t owner = 0; // a child made by fork shares the descriptor, not the holding
};
LockState Lock;

int FlockOperation(LockKind kind) {
    return kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH;
}

// File systems without locks for folders say so in one of these.
bool NoLocksHere(int err) {
    return err == EBADF || err == ENOLCK || err == EINVAL || err == EOPNOTSUPP;
}

void Take(LockKind kind, const std::string& name) {
    if (FlockWithin(Lock.fd, FlockOperation(kind), LockWaitMs) == 0) {
        Lock.kind = kind;
        return;
    }
    const int err = errno;
    if (NoLocksHere(err)) return;
    if (err == EWOULDBLOCK)
        RunError(ErrAccessDenied, "lock " + name + ", which another program holds");
    RunError(DosErrorForOpen(err), "lock " + name);
}

} // namespace

FolderLock::FolderLock(LockKind kind, const std::string& name) {
    if (!Lock.enabled) return;
    if (Lock.holders > 0 && Lock.owner != ::getpid()) {
        ::close(Lock.fd);
        Lock.holders = 0;
    }
    if (Lock.holders > 0) {
        // Shared to exclusive is no atomic step for flock; only a read inside a save may
        // nest, so it does not happen in the programs.
        if (kind == LockKind::Exclusive && Lock.kind == LockKind::Shared) Take(kind, name);
        ++Lock.holders;
        held_ = true;
        return;
    }
    Lock.fd = OpenNoEintr(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Lock.fd < 0) {
        // A folder that may not be listed cannot be locked: the programs go on without.
        if (errno == EACCES) return;
        RunError(DosErrorForOpen(errno), "lock " + name);
    }
    Take(kind, name);
    Lock.owner = ::getpid();
    Lock.holders = 1;
    held_ = true;
}

FolderLock::~FolderLock() {
    Release();
}

void FolderLock::Release() {
    if (!held_) return;
    held_ = false;
    if (--Lock.holders > 0) return;
    CloseNoEintr(Lock.fd);
    Lock.fd = -1;
}

void SetFolderLocking(bool on) {
    Lock.enabled = on;
}

} // namespace kelva
