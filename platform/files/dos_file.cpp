#include "platform/files/dos_file.h"

#include "platform/base/run_error.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelva {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

// Temporary files are ".NAME" + this + six random characters: recognisably ours, and
// tied to the file they replace, so that a later save of it may clean them up.
constexpr const char* TempTag = ".kelva-new-";
constexpr std::size_t TempRandomLength = 6;

void (*EndCheck)() = nullptr;

// Rewrites under way whose temporary files a failure must take with it.
std::vector<Replacement*> LiveReplacements;

void CheckForEnd() {
    if (EndCheck != nullptr) EndCheck();
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerName(const std::string& name) {
    std::string lower = name;
    for (char& c : lower)
        c = LowerAscii(c);
    return lower;
}

bool SameNameCaseBlind(const char* a, const std::string& b) {
    std::size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return a[i] == '\0' && i == b.size();
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Beside(const std::string& path, const std::string& base) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? base : path.substr(0, slash + 1) + base;
}

// open(2) again when a signal cut it short, after giving the program its chance to end.
int OpenNoEintr(const char* path, int flags, mode_t mode = 0666) {
    for (;;) {
        const int fd = ::open(path, flags, mode);
        if (fd >= 0 || errno != EINTR) return fd;
        CheckForEnd();
    }
}

// The descriptor is gone whatever close says; EINTR is no failure of the data.
int CloseNoEintr(int fd) {
    const int result = ::close(fd);
    return result != 0 && errno == EINTR ? 0 : result;
}

// DOS tells a missing file (2) from a missing folder on its way (3); errno does not.
int OpenError(const std::string& path, int err) {
    if (err == ENOENT && !IsDirectory(FolderOf(path))) return ErrPathNotFound;
    return DosErrorForOpen(err);
}

[[noreturn]] void Fail(const DosFile& file, int code, const char* verb) {
    std::string what = file.name;
    if (file.standardStream)
        what = file.mode == FileMode::Reading ? "standard input" : "standard output";
    // A failed safe rewrite takes its half-written temporary files with it; the old files
    // were never touched.
    AbandonReplacements();
    RunError(code, std::string(verb) + " " + what);
}

[[noreturn]] void FailName(const std::string& name, int code, const char* verb) {
    AbandonReplacements();
    RunError(code, std::string(verb) + " " + name);
}

std::string ResolveForReading(const std::string& name, NameLookup lookup) {
    return lookup == NameLookup::AsGiven ? name : HostFileName(name);
}

std::string ResolveForWriting(const std::string& name, NameLookup lookup) {
    if (lookup == NameLookup::AsGiven) return name;
    const std::string found = HostFileName(name);
    return found.empty() ? LowerName(name) : found;
}

// Resets the record for a new open. The empty name takes the standard stream of the
// mode and gives true: there is nothing more to open.
bool Start(DosFile& file, const std::string& name, FileMode mode) {
    // A write beyond the file-size limit must fail with EFBIG and end the run as error
    // 101, not kill the program with SIGXFSZ (which would also leave the terminal raw).
    static const bool fileSizeSignalIgnored = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)fileSizeSignalIgnored;
    // The buffer of a record opened before serves again (the generator opens its screen
    // files once per page).
    std::unique_ptr<char[]> buffer = std::move(file.buffer);
    file = DosFile{};
    file.name = name;
    file.mode = mode;
    file.buffer = buffer ? std::move(buffer) : std::unique_ptr<char[]>(new char[BufferSize]);
    file.capacity = BufferSize;
    if (!name.empty()) return false;
    file.standardStream = true;
    file.fd = mode == FileMode::Reading ? STDIN_FILENO : STDOUT_FILENO;
    return true;
}

// A data file must be a regular file; whatever else stands under its name is refused
// without reading from it or waiting for it.
void RequireRegular(DosFile& file, const char* verb) {
    struct stat st;
    if (::fstat(file.fd, &st) != 0) Fail(file, DosErrorForOpen(errno), verb);
    if (!S_ISREG(st.st_mode)) Fail(file, ErrAccessDenied, verb);
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0) ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Opens a file to be written, or the standard output for the empty name.
void StartWriting(DosFile& file, const std::string& name, NameLookup lookup, int flags,
                  const char* verb) {
    if (Start(file, name, FileMode::Writing)) return;
    file.path = ResolveForWriting(name, lookup);
    if (lookup == NameLookup::DataFile) {
        // Emptied only once it is known to be a regular file.
        file.fd = OpenNoEintr(file.path.c_str(),
                              (flags & ~O_TRUNC) | O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (file.fd < 0) Fail(file, OpenError(file.path, errno), verb);
        RequireRegular(file, verb);
        if ((flags & O_TRUNC) != 0 && ::ftruncate(file.fd, 0) != 0)
            Fail(file, DosErrorForWrite(errno), verb);
        return;
    }
    file.fd = OpenNoEintr(file.path.c_str(), flags | O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0) Fail(file, OpenError(file.path, errno), verb);
}

void WriteAll(DosFile& file, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(file.fd, data, size);
        CheckForEnd();
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(file, DosErrorForWrite(errno), "write");
        if (n == 0) Fail(file, ErrWriteFault, "write");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void Flush(DosFile& file) {
    WriteAll(file, file.buffer.get(), file.end);
    file.end = 0;
}

int FsyncNoEintr(int fd) {
    for (;;) {
        if (::fsync(fd) == 0) return 0;
        if (errno != EINTR) return -1;
        CheckForEnd();
    }
}

unsigned CurrentCreationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

void Forget(Replacement& r) {
    r.live = false;
    LiveReplacements.erase(std::remove(LiveReplacements.begin(), LiveReplacements.end(), &r),
                           LiveReplacements.end());
}

// Drops the temporary file of a rewrite; the rewrite goes on in place.
void DropTemporary(Replacement& r) {
    ::unlink(r.temp.c_str());
    CloseNoEintr(r.lockFd);
    r.lockFd = -1;
    r.temp.clear();
    Forget(r);
}

// Whether a folder keeps its names once given (append-only or immutable): a temporary
// file could be neither renamed nor removed there.
bool FolderKeepsItsNames(const std::string& folder) {
    const int fd = OpenNoEintr(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    CloseNoEintr(fd);
    return known && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

bool IsTemporaryOf(const char* entry, const std::string& prefix) {
    return std::strncmp(entry, prefix.c_str(), prefix.size()) == 0 &&
           std::strlen(entry) == prefix.size() + TempRandomLength;
}

// The start of the names of a target's temporary files: hidden, the target's name, our tag.
// (Built by appending: GCC 12 misreads "." + std::string as an overlapping copy.)
std::string TempPrefix(const std::string& target) {
    std::string prefix = ".";
    prefix += BaseOf(target);
    prefix += TempTag;
    return prefix;
}

// Left-over temporary files of the same target (a run killed while it wrote them): ours
// by their name and owner, and dead when their lock can be taken. A live one, still
// locked by its writer, stays.
void RemoveLeftovers(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string prefix = TempPrefix(target);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir))
        if (IsTemporaryOf(entry->d_name, prefix)) found.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : found) {
        const std::string path = Beside(target, name);
        const int fd = OpenNoEintr(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        struct stat now;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &now) == 0 &&
            now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            ::unlink(path.c_str());
        CloseNoEintr(fd);
    }
}

// A temporary file beside the target, locked, and still under its name once locked (a
// cleaner may have taken it in between). False when the folder takes no new file.
bool MakeTemporary(Replacement& r) {
    const std::string prefix = TempPrefix(r.target);
    for (;;) {
        std::string temp = Beside(r.target, prefix + std::string(TempRandomLength, 'X'));
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) {
                CheckForEnd();
                continue;
            }
            if (errno == EACCES || errno == EPERM || errno == EROFS) return false;
            FailName(r.name, OpenError(temp, errno), "create");
        }
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR)
            CheckForEnd();
        struct stat mine;
        struct stat named;
        if (::fstat(fd, &mine) == 0 && ::lstat(temp.c_str(), &named) == 0 &&
            mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) {
            r.temp = temp;
            r.lockFd = fd;
            r.live = true;
            LiveReplacements.push_back(&r);
            return true;
        }
        CloseNoEintr(fd);
    }
}

// The owner and group of the old file carried over to the temporary one, or false.
bool KeepOwner(Replacement& r, const struct stat& old) {
    struct stat mine;
    if (::fstat(r.lockFd, &mine) != 0) return false;
    if (mine.st_uid == old.st_uid && mine.st_gid == old.st_gid) return true;
    return ::fchown(r.lockFd, old.st_uid, old.st_gid) == 0;
}

// The temporary file written so far, copied into the target in place: for a folder
// that refused the rename after all.
void CopyIntoTarget(Replacement& r) {
    const int to = OpenNoEintr(r.target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (to < 0) FailName(r.name, OpenError(r.target, errno), "close");
    DosFile out;
    out.fd = to;
    out.name = r.name;
    out.mode = FileMode::Writing;
    std::vector<char> chunk(BufferSize);
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(r.lockFd, chunk.data(), chunk.size(), at);
        CheckForEnd();
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) FailName(r.name, ErrReadFault, "close");
        if (n == 0) break;
        WriteAll(out, chunk.data(), static_cast<std::size_t>(n));
        at += n;
    }
    if (CloseNoEintr(to) != 0) FailName(r.name, DosErrorForWrite(errno), "close");
}

} // namespace

std::string HostFileName(const std::string& fixedName) {
    if (fixedName.empty()) return "";
    // Folders copied over from DOS may hold two spellings of one name; whichever spelling
    // a call uses, it must land on the same one of them.
    const std::string lower = LowerName(fixedName);
    struct stat st;
    if (::lstat(lower.c_str(), &st) == 0) return lower;
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return "";
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        if (SameNameCaseBlind(entry->d_name, fixedName) &&
            (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0))
            best = entry->d_name;
    }
    ::closedir(dir);
    return best;
}

bool FileCanBeOpened(const std::string& name) {
    const std::string path = HostFileName(name);
    if (path.empty()) return false;
    // Without blocking: a FIFO under the name would otherwise wait for a writer.
    const int fd = OpenNoEintr(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    CloseNoEintr(fd);
    return ok;
}

void SetEndCheck(void (*check)()) {
    EndCheck = check;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa;
    struct stat sb;
    const bool hasA = ::stat(a.c_str(), &sa) == 0;
    const bool hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA || hasB) return hasA && hasB && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // Neither is there yet: the same name in the same folder.
    if (BaseOf(a) != BaseOf(b)) return false;
    const bool folderA = ::stat(FolderOf(a).c_str(), &sa) == 0;
    const bool folderB = ::stat(FolderOf(b).c_str(), &sb) == 0;
    return folderA && folderB && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void OpenRead(DosFile& file, const std::string& name, NameLookup lookup) {
    if (Start(file, name, FileMode::Reading)) return;
    file.path = ResolveForReading(name, lookup);
    if (file.path.empty()) Fail(file, ErrFileNotFound, "open");
    const int nonBlocking = lookup == NameLookup::DataFile ? O_NONBLOCK : 0;
    file.fd = OpenNoEintr(file.path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | nonBlocking);
    if (file.fd < 0) Fail(file, OpenError(file.path, errno), "open");
    if (lookup == NameLookup::DataFile) {
        RequireRegular(file, "open");
        return;
    }
    struct stat st;
    if (::fstat(file.fd, &st) != 0) Fail(file, DosErrorForOpen(errno), "open");
    if (S_ISDIR(st.st_mode)) Fail(file, ErrAccessDenied, "open");
}

void OpenCreate(DosFile& file, const std::string& name, NameLookup lookup) {
    StartWriting(file, name, lookup, O_CREAT | O_TRUNC, "create");
}

void OpenAppend(DosFile& file, const std::string& name, NameLookup lookup) {
    StartWriting(file, name, lookup, O_APPEND, "append");
}

void BeginReplace(Replacement& r, const std::string& name, NameLookup lookup,
                  const ReplaceOptions& options) {
    r = Replacement{};
    r.name = name;
    r.readBack = options.readBack;
    r.neverFollow = options.links == LinkRule::Replace;
    if (name.empty()) return; // the standard output: written as it comes
    r.target = ResolveForWriting(name, lookup);
    r.mode = CurrentCreationMode();
    struct stat st;
    bool exists = ::lstat(r.target.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        if (options.links == LinkRule::Follow) {
            // Replace what the link points at, as writing through it would; the link stays.
            char* real = ::realpath(r.target.c_str(), nullptr);
            if (real == nullptr) {
                // A link to nothing yet: writing through it creates its target, in place.
                if (errno != ENOENT) FailName(name, OpenError(r.target, errno), "create");
                return;
            }
            r.target = real;
            std::free(real);
            exists = ::lstat(r.target.c_str(), &st) == 0;
        } else {
            exists = false; // the link itself gives way to the new file
        }
    }
    if (exists && S_ISDIR(st.st_mode)) FailName(name, ErrAccessDenied, "create");
    if (exists && !S_ISREG(st.st_mode)) {
        // A data file must be a regular file; a screen path to a device or FIFO is written
        // in place, as a truncating write would.
        if (lookup == NameLookup::DataFile) FailName(name, ErrAccessDenied, "create");
        return;
    }
    if (exists) {
        // The same refusal a truncating open would give, without touching the file.
        const int probe = OpenNoEintr(r.target.c_str(),
                                      O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        if (probe < 0) FailName(name, OpenError(r.target, errno), "create");
        CloseNoEintr(probe);
        r.mode = st.st_mode & 07777;
    }
    if (options.permissionsOf != nullptr) {
        struct stat of;
        if (::fstat(options.permissionsOf->fd, &of) == 0) {
            r.mode = of.st_mode & 0777;
            r.modeGiven = true;
        }
    }
    // A rename would split the links. A file of our own that must never be written
    // through a link (the news file's copy) is split off all the same: written in place,
    // it could be the news file itself under a second name.
    const bool splitLinks = exists && st.st_nlink != 1;
    if (splitLinks && !r.neverFollow) return;
    if (FolderKeepsItsNames(FolderOf(r.target))) return;
    RemoveLeftovers(r.target);
    if (!MakeTemporary(r)) {
        // A folder that takes no new file: for a link of ours to give way, that is a
        // refusal; a file is written in place.
        if (options.links == LinkRule::Replace && ::lstat(r.target.c_str(), &st) == 0 &&
            S_ISLNK(st.st_mode))
            FailName(name, ErrAccessDenied, "create");
        return;
    }
    if (exists && !splitLinks && !KeepOwner(r, st)) DropTemporary(r);
}

void OpenReplacementPart(DosFile& file, Replacement& r) {
    if (Start(file, r.name, FileMode::Writing)) return;
    const bool first = !r.started;
    r.started = true;
    if (!r.temp.empty()) {
        file.path = r.temp;
        file.fd = OpenNoEintr(r.temp.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        if (file.fd < 0) Fail(file, OpenError(r.temp, errno), first ? "create" : "append");
        struct stat mine;
        struct stat opened;
        if (::fstat(r.lockFd, &mine) != 0 || ::fstat(file.fd, &opened) != 0 ||
            mine.st_dev != opened.st_dev || mine.st_ino != opened.st_ino)
            Fail(file, ErrAccessDenied, first ? "create" : "append");
        return;
    }
    file.path = r.target;
    // In place. A link that must not be followed is never written through.
    int flags = O_NOCTTY | O_CLOEXEC | (r.readBack ? O_RDWR : O_WRONLY);
    flags |= first ? O_CREAT | O_TRUNC : O_APPEND;
    if (r.neverFollow) flags |= O_NOFOLLOW;
    file.fd = OpenNoEintr(r.target.c_str(), flags);
    if (file.fd < 0 && r.neverFollow && errno == ELOOP) Fail(file, ErrAccessDenied, "create");
    if (file.fd < 0) Fail(file, OpenError(r.target, errno), first ? "create" : "append");
    if (first && r.modeGiven) {
        struct stat st;
        if (::fstat(file.fd, &st) == 0 && S_ISREG(st.st_mode)) (void)!::fchmod(file.fd, r.mode);
    }
}

void SyncReplacement(Replacement& r) {
    if (r.temp.empty() || r.synced) return;
    // Synced first, so that a crash leaves either the old contents or the new ones.
    if (FsyncNoEintr(r.lockFd) != 0) FailName(r.name, DosErrorForWrite(errno), "write");
    if (::fchmod(r.lockFd, r.mode) != 0) FailName(r.name, DosErrorForWrite(errno), "close");
    r.synced = true;
}

void FinishReplace(Replacement& r) {
    if (r.temp.empty()) return;
    SyncReplacement(r);
    if (::rename(r.temp.c_str(), r.target.c_str()) != 0) {
        // Refused after all (a sticky folder, another file system): in place, as the rule
        // says for a folder that takes no new file.
        if (errno != EPERM && errno != EACCES && errno != EXDEV && errno != EBUSY)
            FailName(r.name, DosErrorForWrite(errno), "close");
        CopyIntoTarget(r);
        DropTemporary(r);
        return;
    }
    const std::string folder = FolderOf(r.target);
    r.temp.clear();
    Forget(r);
    const int fd = OpenNoEintr(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // The rename itself on the disk; file systems that cannot sync a folder say EINVAL.
        const bool synced = FsyncNoEintr(fd) == 0 || errno == EINVAL;
        CloseNoEintr(fd);
        if (!synced) FailName(r.name, ErrWriteFault, "close");
    }
    if (!r.readBack) {
        CloseNoEintr(r.lockFd);
        r.lockFd = -1;
    }
}

void AbandonReplacements() {
    for (Replacement* r : LiveReplacements) {
        ::unlink(r->temp.c_str());
        r->live = false;
    }
    LiveReplacements.clear();
}

void OpenReplace(DosFile& file, const std::string& name, NameLookup lookup,
                 const ReplaceOptions& options) {
    auto replacement = std::make_unique<Replacement>();
    BeginReplace(*replacement, name, lookup, options);
    OpenReplacementPart(file, *replacement);
    file.replacement = std::move(replacement);
}

namespace {

void CloseDescriptor(DosFile& file) {
    if (file.standardStream) return;
    const int fd = file.fd;
    file.fd = -1;
    if (CloseNoEintr(fd) != 0)
        Fail(file, file.mode == FileMode::Writing ? DosErrorForWrite(errno) : ErrReadFault,
             "close");
}

} // namespace

void CloseFile(DosFile& file) {
    if (file.mode == FileMode::Closed) return;
    if (file.mode == FileMode::Writing) Flush(file);
    CloseDescriptor(file);
    if (file.replacement) {
        Replacement& r = *file.replacement;
        r.readBack = false;
        FinishReplace(r);
        if (r.lockFd >= 0) CloseNoEintr(r.lockFd);
    }
    std::unique_ptr<char[]> buffer = std::move(file.buffer); // for the record's next open
    file = DosFile{};
    file.buffer = std::move(buffer);
}

void ReadBackReplaced(DosFile& file) {
    Flush(file);
    std::unique_ptr<Replacement> r = std::move(file.replacement);
    int fd = -1;
    if (r->temp.empty()) {
        fd = file.fd; // in place, opened for reading too
    } else {
        CloseDescriptor(file);
        FinishReplace(*r);
        fd = r->lockFd;
    }
    const std::string name = file.name;
    const std::string path = r->target;
    file = DosFile{};
    file.name = name;
    file.path = path;
    file.mode = FileMode::Reading;
    file.fd = fd;
    file.buffer.reset(new char[BufferSize]);
    file.capacity = BufferSize;
    if (::lseek(fd, 0, SEEK_SET) != 0) Fail(file, ErrReadFault, "open");
}

int FillReadBuffer(DosFile& file) {
    if (file.physicalEnd) return -1;
    for (;;) {
        const ssize_t n = ::read(file.fd, file.buffer.get(), file.capacity);
        CheckForEnd();
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(file, ErrReadFault, "read");
        file.pos = 0;
        file.end = static_cast<std::size_t>(n);
        file.endMarkAt = static_cast<std::size_t>(-1);
        if (n == 0) {
            file.physicalEnd = true;
            return -1;
        }
        return static_cast<unsigned char>(file.buffer[0]);
    }
}

std::string_view BufferedBytes(DosFile& file) {
    if (file.pos >= file.end && FillReadBuffer(file) < 0) return {};
    return std::string_view(file.buffer.get() + file.pos, file.end - file.pos);
}

std::size_t ReadBytes(DosFile& file, char* out, std::size_t size) {
    const std::string_view bytes = BufferedBytes(file);
    const std::size_t n = std::min(size, bytes.size());
    if (n > 0) std::memcpy(out, bytes.data(), n);
    ConsumeBytes(file, n);
    return n;
}

void FlushFile(DosFile& file) {
    if (file.mode == FileMode::Writing) Flush(file);
}

void WriteBytes(DosFile& file, std::string_view bytes) {
    if (file.end + bytes.size() > file.capacity) {
        Flush(file);
        if (bytes.size() >= file.capacity) {
            WriteAll(file, bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(file.buffer.get() + file.end, bytes.data(), bytes.size());
    file.end += bytes.size();
}

} // namespace kelva
