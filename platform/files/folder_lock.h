// The lock that keeps the programs' reads and saves of their data files apart: a save
// holds it alone over its read, copy and replace, a read shares it with other reads. It
// ends the program (5, "another program holds the file") when it cannot be had within
// ten seconds.
//
// It is an flock(2) on a descriptor of the folder the data files are in (the current
// folder), not on a data file: a save replaces the file by a rename, and a lock on the
// file would stay with the old inode, so that a reader opening the new file would never
// meet it and a second save waiting on the old one would copy a file that is gone. The
// folder stays one inode through every rename in it, and needs no lock file beside the
// data files. Where the folder cannot be locked (it may not be listed, or its file system
// has no locks for folders) the programs go on without the lock, as they always did.
#pragma once

#include <string>

namespace kelva {

enum class LockKind { Shared, Exclusive };

// Holds the lock from construction to Release or destruction. Within one program the
// lock is taken once: a holder inside another shares the outer one (an exclusive one
// inside a shared one makes it exclusive). `name` is the data file named in the error line.
class FolderLock {
  public:
    FolderLock(LockKind kind, const std::string& name);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    void Release();

  private:
    bool held_ = false;
};

// For the benchmark only: false makes every FolderLock a no-op, to measure what the
// lock costs a save.
void SetFolderLocking(bool on);

} // namespace kelva
