#include "platform/files/safe_replace.h"

#include "platform/base/posix_calls.h"
#include "platform/base/run_error.h"
#include "platform/files/replacement_state.h"

#include <algorithm>
#include <cerrno>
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

// Temporary files are ".NAME" + this + six random characters: recognisably ours, and
// tied to the file they replace, so that a later save of it may clean them up.
constexpr const char* TempTag = ".kelva-new-";
constexpr std::size_t TempRandomLength = 6;

// Rewrites under way whose temporary files a failure must take with it.
std::vector<ReplacementState*> LiveReplacements;

// Ends the program for a failed step of the rewrite of `name`, whose host file is `file`:
// errno as the failed call left it, or `err`.
[[noreturn]] void FailName(const std::string& name, const std::string& file, int code,
                           const char* verb, int err) {
    AbandonReplacements();
    RunError(code, std::string(verb) + " " + name, FileFault{file, err});
}

[[noreturn]] void FailName(const ReplacementState& r, int code, const char* verb) {
    FailName(r.name, r.target, code, verb, errno);
}

unsigned CurrentCreationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

void Forget(ReplacementState& r) {
    r.live = false;
    LiveReplacements.erase(std::remove(LiveReplacements.begin(), LiveReplacements.end(), &r),
                           LiveReplacements.end());
}

// Drops the temporary file of a rewrite; the rewrite goes on in place.
void DropTemporary(ReplacementState& r) {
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

// A left-over temporary file is removed when it is ours by its owner and dead: its lock
// can be taken, and it is still the file under its name.
void RemoveIfDead(const std::string& path) {
    const int fd = OpenNoEintr(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    struct stat now;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &now) == 0 &&
        now.st_dev == st.st_dev && now.st_ino == st.st_ino)
        ::unlink(path.c_str());
    CloseNoEintr(fd);
}

// Left-over temporary files of the same target (a run killed while it wrote them). A
// live one, still locked by its writer, stays.
void RemoveLeftovers(const std::string& target) {
    const std::string prefix = TempPrefix(target);
    DIR* dir = ::opendir(FolderOf(target).c_str());
    if (dir == nullptr) return;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir))
        if (IsTemporaryOf(entry->d_name, prefix)) found.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : found)
        RemoveIfDead(Beside(target, name));
}

// A temporary file beside the target, locked, and still under its name once locked (a
// cleaner may have taken it in between). False when the folder takes no new file.
bool MakeTemporary(ReplacementState& r) {
    const std::string prefix = TempPrefix(r.target);
    for (;;) {
        std::string temp = Beside(r.target, prefix + std::string(TempRandomLength, 'X'));
        const int fd = MkostempNoEintr(temp.data(), O_CLOEXEC);
        if (fd < 0) {
            if (errno == EACCES || errno == EPERM || errno == EROFS) return false;
            FailName(r, DosErrorForOpenOf(temp, errno), "create");
        }
        FlockNoEintr(fd, LOCK_EX);
        struct stat mine;
        struct stat named;
        if (::fstat(fd, &mine) == 0 && ::lstat(temp.c_str(), &named) == 0 &&
            mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) {
            r.temp = temp;
            r.lockFd = fd;
            r.live = true;
            LiveReplacements.push_back(&r);
            SetFailureCleanup(AbandonReplacements);
            return true;
        }
        CloseNoEintr(fd);
    }
}

// The owner and group of the old file carried over to the temporary one, or false.
bool KeepOwner(ReplacementState& r, const struct stat& old) {
    struct stat mine;
    if (::fstat(r.lockFd, &mine) != 0) return false;
    if (mine.st_uid == old.st_uid && mine.st_gid == old.st_gid) return true;
    return ::fchown(r.lockFd, old.st_uid, old.st_gid) == 0;
}

// A symlink under the target's name: followed to what it points at, or given way to.
// False when the link points at nothing yet: writing through it creates its target, in
// place.
bool SettleLink(ReplacementState& r, LinkRule links, struct stat& st, bool& exists) {
    if (links == LinkRule::Replace) {
        exists = false; // the link itself gives way to the new file
        return true;
    }
    // Replace what the link points at, as writing through it would; the link stays.
    char* real = ::realpath(r.target.c_str(), nullptr);
    if (real == nullptr) {
        if (errno != ENOENT) FailName(r, DosErrorForOpenOf(r.target, errno), "create");
        return false;
    }
    r.target = real;
    std::free(real);
    exists = ::lstat(r.target.c_str(), &st) == 0;
    return true;
}

// Whether an existing target may be renamed over; false when it is written in place.
bool ExistingTakesARename(ReplacementState& r, NameLookup lookup, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) FailName(r.name, r.target, ErrAccessDenied, "create", EISDIR);
    if (!S_ISREG(st.st_mode)) {
        // A data file must be a regular file; a screen path to a device or FIFO is written
        // in place, as a truncating write would.
        if (lookup == NameLookup::DataFile)
            FailName(r.name, r.target, ErrAccessDenied, "create", NotARegularFile);
        return false;
    }
    // The same refusal a truncating open would give, without touching the file.
    const int probe =
        OpenNoEintr(r.target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (probe < 0) FailName(r, DosErrorForOpenOf(r.target, errno), "create");
    CloseNoEintr(probe);
    r.mode = st.st_mode & 07777;
    return true;
}

void TakePermissionsOf(ReplacementState& r, const DosFile* other) {
    struct stat of;
    if (other == nullptr || ::fstat(other->fd, &of) != 0) return;
    r.mode = of.st_mode & 0777;
    r.modeGiven = true;
}

// Makes the locked temporary file where a rename keeps the target the file it was.
void PlanRename(ReplacementState& r, LinkRule links, bool exists, const struct stat& st) {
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
        struct stat now;
        if (links == LinkRule::Replace && ::lstat(r.target.c_str(), &now) == 0 &&
            S_ISLNK(now.st_mode))
            FailName(r, ErrAccessDenied, "create");
        return;
    }
    if (exists && !splitLinks && !KeepOwner(r, st)) DropTemporary(r);
}

void OpenTemporaryPart(DosFile& file, const ReplacementState& r, const char* verb) {
    file.path = r.target; // a failure names the file the temporary one stands for
    file.fd = OpenNoEintr(r.temp.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (file.fd < 0) FailFile(file, DosErrorForOpenOf(r.temp, errno), verb);
    struct stat mine;
    struct stat opened;
    if (::fstat(r.lockFd, &mine) != 0 || ::fstat(file.fd, &opened) != 0 ||
        mine.st_dev != opened.st_dev || mine.st_ino != opened.st_ino)
        FailFile(file, ErrAccessDenied, verb);
}

void OpenInPlacePart(DosFile& file, const ReplacementState& r, bool first) {
    file.path = r.target;
    // A link that must not be followed is never written through.
    int flags = O_NOCTTY | O_CLOEXEC | (r.readBack ? O_RDWR : O_WRONLY);
    flags |= first ? O_CREAT | O_TRUNC : O_APPEND;
    if (r.neverFollow) flags |= O_NOFOLLOW;
    file.fd = OpenNoEintr(r.target.c_str(), flags);
    if (file.fd < 0 && r.neverFollow && errno == ELOOP) FailFile(file, ErrAccessDenied, "create");
    if (file.fd < 0)
        FailFile(file, DosErrorForOpenOf(r.target, errno), first ? "create" : "append");
    if (first && r.modeGiven) {
        struct stat st;
        if (::fstat(file.fd, &st) == 0 && S_ISREG(st.st_mode)) (void)!::fchmod(file.fd, r.mode);
    }
}

void Sync(ReplacementState& r) {
    if (r.temp.empty() || r.synced) return;
    // Synced first, so that a crash leaves either the old contents or the new ones.
    if (FsyncNoEintr(r.lockFd) != 0) FailName(r, DosErrorForWrite(errno), "write");
    if (::fchmod(r.lockFd, r.mode) != 0) FailName(r, DosErrorForWrite(errno), "close");
    r.synced = true;
}

// The temporary file written so far, copied into the target in place: for a folder
// that refused the rename after all.
void CopyIntoTarget(const ReplacementState& r) {
    DosFile out;
    StartFile(out, r.name, FileMode::Writing);
    out.path = r.target;
    out.fd = OpenNoEintr(r.target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (out.fd < 0) FailName(r, DosErrorForOpenOf(r.target, errno), "close");
    std::vector<char> chunk(out.capacity);
    for (off_t at = 0;;) {
        const ssize_t n = PreadNoEintr(r.lockFd, chunk.data(), chunk.size(), at);
        if (n < 0) FailName(r, ErrReadFault, "close");
        if (n == 0) break;
        WriteBytes(out, std::string_view(chunk.data(), static_cast<std::size_t>(n)));
        at += n;
    }
    CloseFile(out);
}

// The rename itself on the disk; file systems that cannot sync a folder say EINVAL.
void SyncFolder(const std::string& folder, const std::string& name) {
    const int fd = OpenNoEintr(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    const bool synced = FsyncNoEintr(fd) == 0 || errno == EINVAL;
    const int err = errno;
    CloseNoEintr(fd);
    if (!synced) FailName(name, folder, ErrWriteFault, "close", err);
}

// Renames the synced temporary file over the target; its lock stays with the record.
void PutInPlace(ReplacementState& r) {
    if (r.temp.empty()) return;
    Sync(r);
    if (::rename(r.temp.c_str(), r.target.c_str()) != 0) {
        // Refused after all (a sticky folder, another file system): in place, as the rule
        // says for a folder that takes no new file.
        if (errno != EPERM && errno != EACCES && errno != EXDEV && errno != EBUSY)
            FailName(r, DosErrorForWrite(errno), "close");
        CopyIntoTarget(r);
        DropTemporary(r);
        return;
    }
    r.temp.clear();
    Forget(r);
    SyncFolder(FolderOf(r.target), r.name);
}

void ReleaseLock(ReplacementState& r) {
    if (r.lockFd < 0) return;
    CloseNoEintr(r.lockFd);
    r.lockFd = -1;
}

} // namespace

Replacement::Replacement() : state(std::make_unique<ReplacementState>()) {}

Replacement::~Replacement() {
    if (state->live) DropTemporary(*state);
    ReleaseLock(*state);
}

void BeginReplace(Replacement& replacement, const std::string& name, NameLookup lookup,
                  const ReplaceOptions& options) {
    ReplacementState& r = *replacement.state;
    r = ReplacementState{};
    r.name = name;
    r.readBack = options.readBack;
    r.neverFollow = options.links == LinkRule::Replace;
    if (name.empty()) return; // the standard output: written as it comes
    r.target = HostPathForWriting(name, lookup);
    r.mode = CurrentCreationMode();
    struct stat st;
    bool exists = ::lstat(r.target.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode) && !SettleLink(r, options.links, st, exists)) return;
    if (exists && !ExistingTakesARename(r, lookup, st)) return;
    TakePermissionsOf(r, options.permissionsOf);
    PlanRename(r, options.links, exists, st);
}

void OpenReplacementPart(DosFile& file, Replacement& replacement) {
    ReplacementState& r = *replacement.state;
    if (StartFile(file, r.name, FileMode::Writing)) return;
    const bool first = !r.started;
    r.started = true;
    if (!r.temp.empty())
        OpenTemporaryPart(file, r, first ? "create" : "append");
    else
        OpenInPlacePart(file, r, first);
}

void OpenReplace(DosFile& file, Replacement& replacement, const std::string& name,
                 NameLookup lookup, const ReplaceOptions& options) {
    BeginReplace(replacement, name, lookup, options);
    OpenReplacementPart(file, replacement);
}

void SyncReplacement(Replacement& replacement) {
    Sync(*replacement.state);
}

void FinishReplace(Replacement& replacement) {
    PutInPlace(*replacement.state);
    ReleaseLock(*replacement.state);
}

void ReadBackReplaced(DosFile& file, Replacement& replacement) {
    ReplacementState& r = *replacement.state;
    FlushFile(file);
    int fd = file.fd; // in place: opened for reading too
    if (!r.temp.empty()) {
        CloseFile(file);
        PutInPlace(r);
        fd = r.lockFd;
        r.lockFd = -1; // the reading file's now
    }
    ReadFromStart(file, r.name, r.target, fd);
}

void AbandonReplacements() {
    for (ReplacementState* r : LiveReplacements) {
        ::unlink(r->temp.c_str());
        r->live = false;
    }
    LiveReplacements.clear();
}

} // namespace kelva
