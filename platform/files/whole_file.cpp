#include "platform/files/whole_file.h"

#include "platform/base/posix_calls.h"
#include "platform/base/run_error.h"
#include "platform/files/folder_entry.h"
#include "platform/files/host_names.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kelva {

namespace {

// The hidden name the file is written under: short and of a fixed length, so that it
// fits the folder whatever its own name is.
constexpr const char* TempPrefix = ".kelva-whole-";
constexpr int TempRandomLength = 6;

std::string TempName() {
    return TempPrefix + RandomNameLetters(TempRandomLength);
}

// A full disk, a quota or a device fault is a failed write; anything else refused the
// file (a folder under the name, a sticky folder, a read-only one).
int DosErrorForWhole(int err) {
    return err == ENOSPC || err == EDQUOT || err == EIO || err == EFBIG ? ErrWriteFault
                                                                        : DosErrorForOpen(err);
}

// The file being written: the open folder, the new file and its hidden name.
struct WholeWrite {
    int folder = -1;
    int fd = -1;
    std::string temp; // empty once renamed into place

    ~WholeWrite() { Abandon(); }
    // Closes what is open and removes the new file if it is not in place.
    void Abandon() {
        if (fd >= 0) CloseNoEintr(fd);
        if (!temp.empty()) ::unlinkat(folder, temp.c_str(), 0);
        if (folder >= 0) CloseNoEintr(folder);
        fd = -1;
        folder = -1;
        temp.clear();
    }
};

// The run-error exit, without the half-written file, and with the system's reason for
// the file's name.
[[noreturn]] void Fail(WholeWrite& w, const std::string& path, int code, const char* verb) {
    const int err = errno;
    w.Abandon();
    RunError(code, std::string(verb) + " " + path, FileFault{path, err});
}

} // namespace

void ReplaceWhole(const std::string& path, std::string_view bytes) {
    // A file past the size limit is a failed write (101), not a SIGXFSZ.
    IgnoreFileSizeSignal();
    WholeWrite w;
    // Every name is taken relative to the folder as it was opened here, so that a folder
    // swapped for another on the way cannot move the file elsewhere.
    w.folder = OpenNoEintr(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (w.folder < 0)
        Fail(w, path, errno == ENOENT ? ErrPathNotFound : DosErrorForOpen(errno), "create");
    // O_EXCL makes a new file or nothing: a name already taken, a link included, is never
    // opened.
    for (;;) {
        const std::string temp = TempName();
        w.fd = ::openat(w.folder, temp.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (w.fd >= 0) {
            w.temp = temp;
            break;
        }
        if (errno != EEXIST && errno != EINTR) Fail(w, path, DosErrorForWhole(errno), "create");
    }
    if (WriteAll(w.fd, bytes.data(), bytes.size(), EndCheckRule::AfterEachCall) != 0)
        Fail(w, path, errno == 0 ? ErrWriteFault : DosErrorForWhole(errno), "write");
    // Synced before the rename, so that a crash leaves the old file or the new one.
    if (FsyncNoEintr(w.fd) != 0 && errno != EINVAL) Fail(w, path, DosErrorForWhole(errno), "write");
    const int fd = w.fd;
    w.fd = -1;
    if (CloseNoEintr(fd) != 0) Fail(w, path, DosErrorForWhole(errno), "close");
    if (::renameat(w.folder, w.temp.c_str(), w.folder, BaseOf(path).c_str()) != 0)
        Fail(w, path, DosErrorForWhole(errno), "create");
    w.temp.clear();
}

} // namespace kelva
