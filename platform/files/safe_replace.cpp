#include "platform/files/safe_replace.h"

#include "platform/base/posix_calls.h"
#include "platform/base/run_error.h"
#include "platform/files/folder_entry.h"
#include "platform/files/replacement_state.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace kelva {

namespace {

// Temporary files are ".NAME" + this + six random characters: recognisably ours, and
// tied to the file they replace, so that a later save of it may clean them up. A name
// too long to take all that keeps as much of its start as fits the folder's NAME_MAX.
constexpr const char* TempTag = ".kelva-new-";
constexpr std::size_t TempRandomLength = 6;

// Rewrites under way whose temporary files a failure must take with it.
std::vector<ReplacementState*> LiveReplacements;

void (*InPlaceNotice)(const std::string& line) = nullptr;

// The same, with the system's reason for the host file the rewrite replaces (not its
// hidden temporary one): errno as the failed call left it, or `err` (0: no reason to
// give, the refusal is the rule's own).
[[noreturn]] void FailName(const ReplacementState& r, int code, const char* verb, int err) {
    AbandonReplacements();
    RunError(code, std::string(verb) + " " + r.name,
             FileFault{r.target.empty() ? r.name : r.target, err});
}
[[noreturn]] void FailName(const ReplacementState& r, int code, const char* verb) {
    FailName(r, code, verb, errno);
}

unsigned CurrentCreationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

FileIdentity IdentityOfStat(const struct stat& st) {
    return {st.st_dev, st.st_ino};
}

// What stands under the target's name now ({} for nothing), never following a link.
FileIdentity NowUnderName(const ReplacementState& r) {
    struct stat st;
    if (::fstatat(r.folder, r.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return IdentityOfStat(st);
}

void Forget(ReplacementState& r) {
    r.live = false;
    LiveReplacements.erase(std::remove(LiveReplacements.begin(), LiveReplacements.end(), &r),
                           LiveReplacements.end());
}

// Drops the temporary file of a rewrite; the rewrite goes on in place.
void DropTemporary(ReplacementState& r) {
    ::unlinkat(r.folder, r.temp.c_str(), 0);
    CloseNoEintr(r.fd);
    r.fd = -1;
    r.temp.clear();
    Forget(r);
}

// Whether a folder keeps its names once given (append-only or immutable): a temporary
// file could be neither renamed nor removed there.
bool FolderKeepsItsNames(int folder) {
    int flags = 0;
    const bool known = ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0;
    return known && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

// The start of the names of a target's temporary files: hidden, the target's name (as
// much of it as fits), our tag.
std::string TempPrefix(const ReplacementState& r) {
    long nameMax = ::fpathconf(r.folder, _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = NAME_MAX;
    const std::size_t fixed = 1 + std::strlen(TempTag) + TempRandomLength;
    const std::size_t room =
        std::max<std::size_t>(static_cast<std::size_t>(nameMax), fixed + 1) - fixed;
    std::string prefix = ".";
    prefix.append(r.base, 0, std::min(room, r.base.size()));
    prefix += TempTag;
    return prefix;
}

bool IsTemporaryOf(const char* entry, const std::string& prefix) {
    return std::strncmp(entry, prefix.c_str(), prefix.size()) == 0 &&
           std::strlen(entry) == prefix.size() + TempRandomLength;
}

// A left-over temporary file is removed when it is ours by its owner and dead: its lock
// can be taken, and it is still the file under its name.
void RemoveIfDead(int folder, const std::string& name) {
    const int fd =
        OpenAtNoEintr(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    struct stat now;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == st.st_dev && now.st_ino == st.st_ino)
        ::unlinkat(folder, name.c_str(), 0);
    CloseNoEintr(fd);
}

// Left-over temporary files of the same target (a run killed while it wrote them). A
// live one, still locked by its writer, stays.
void RemoveLeftovers(const ReplacementState& r, const std::string& prefix) {
    const int listing = OpenAtNoEintr(r.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        CloseNoEintr(listing);
        return;
    }
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir))
        if (IsTemporaryOf(entry->d_name, prefix)) found.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : found)
        RemoveIfDead(r.folder, name);
}

// A temporary file beside the target, locked, and still under its name once locked (a
// cleaner may have taken it in between). False when the folder takes no new file.
bool MakeTemporary(ReplacementState& r) {
    const std::string prefix = TempPrefix(r);
    RemoveLeftovers(r, prefix);
    for (;;) {
        const std::string temp = prefix + RandomNameLetters(TempRandomLength);
        const int fd = OpenAtNoEintr(r.folder, temp.c_str(),
                                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            if (errno == EACCES || errno == EPERM || errno == EROFS) return false;
            FailName(r, DosErrorForOpen(errno), "create");
        }
        FlockNoEintr(fd, LOCK_EX);
        struct stat mine;
        struct stat named;
        if (::fstat(fd, &mine) == 0 &&
            ::fstatat(r.folder, temp.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) {
            r.temp = temp;
            r.fd = fd;
            r.live = true;
            LiveReplacements.push_back(&r);
            SetFailureCleanup(AbandonReplacements);
            return true;
        }
        CloseNoEintr(fd);
    }
}

// The owner and group of the old file carried over to the temporary one, or false.
bool KeepOwner(const ReplacementState& r, const struct stat& old) {
    struct stat mine;
    if (::fstat(r.fd, &mine) != 0) return false;
    if (mine.st_uid == old.st_uid && mine.st_gid == old.st_gid) return true;
    return ::fchown(r.fd, old.st_uid, old.st_gid) == 0;
}

// The names of a file's extended attributes; false when they cannot be listed (a file
// system without them has none).
bool AttributeNames(int fd, std::vector<std::string>& names) {
    names.clear();
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue; // grew in between
        if (got < 0) return false;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            names.emplace_back(list.c_str() + at);
            at += names.back().size() + 1;
        }
        return true;
    }
}

bool AttributeValue(int fd, const std::string& name, std::string& value) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return false;
        value.resize(static_cast<std::size_t>(got));
        return true;
    }
}

// The old file's extended attributes (its ACL among them) on the new one, and none that
// the new one was born with (a folder's default ACL), or false. Values the new file
// already has are left alone: a security label given by the system need not be set.
bool KeepAttributes(int from, int to) {
    std::vector<std::string> old;
    std::vector<std::string> mine;
    if (!AttributeNames(from, old) || !AttributeNames(to, mine)) return false;
    for (const std::string& name : mine)
        if (std::find(old.begin(), old.end(), name) == old.end() &&
            ::fremovexattr(to, name.c_str()) != 0)
            return false;
    std::string value;
    std::string present;
    for (const std::string& name : old) {
        if (!AttributeValue(from, name, value)) return false;
        if (AttributeValue(to, name, present) && present == value) continue;
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return false;
    }
    return true;
}

void TakePermissionsOf(ReplacementState& r, const DosFile* other) {
    struct stat of;
    if (other == nullptr || ::fstat(other->fd, &of) != 0) return;
    r.mode = of.st_mode & 0777;
    r.modeGiven = true;
}

// Decides that the target is written in place. A file that must not be written in place
// is refused here, before anything is written.
void GoInPlace(ReplacementState& r, const char* reason) {
    if (r.wholeOnly) FailName(r, ErrAccessDenied, "create", 0);
    if (r.never != FileIdentity{} && r.found == r.never) FailName(r, ErrAccessDenied, "create", 0);
    r.inPlaceReason = reason;
}

// Opens the existing regular target as a truncating open would (without truncating) and
// checks that it is the file found, and the file read where one was. Its descriptor.
int OpenExistingTarget(ReplacementState& r, const char* verb) {
    const int access = r.readBack ? O_RDWR : O_WRONLY;
    const int fd = OpenAtNoEintr(r.folder, r.base.c_str(),
                                 access | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) FailName(r, errno == ELOOP ? ErrAccessDenied : DosErrorForOpen(errno), verb);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || IdentityOfStat(st) != r.found) {
        CloseNoEintr(fd);
        FailName(r, ErrAccessDenied, verb, 0);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Makes the locked temporary file where a rename keeps the target the file it was;
// `probe` is the open target (-1 for a new one).
void PlanRename(ReplacementState& r, LinkRule links, const struct stat* old, int probe) {
    // A rename would split the links. A file of our own that must never be written
    // through a link (the news file's copy) is split off all the same: written in place,
    // it could be the news file itself under a second name.
    const bool splitLinks = old != nullptr && old->st_nlink != 1;
    if (splitLinks && !r.neverFollow && !r.wholeOnly)
        return GoInPlace(r, "it has more than one link");
    if (FolderKeepsItsNames(r.folder)) return GoInPlace(r, "its folder is append-only");
    if (!MakeTemporary(r)) {
        // A folder that takes no new file: for a link of ours to give way, that is a
        // refusal; a file is written in place.
        struct stat now;
        if (links == LinkRule::Replace &&
            ::fstatat(r.folder, r.base.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(now.st_mode))
            FailName(r, ErrAccessDenied, "create", 0);
        return GoInPlace(r, "its folder takes no new file");
    }
    if (old == nullptr || splitLinks || r.wholeOnly) return;
    if (!KeepOwner(r, *old)) {
        DropTemporary(r);
        return GoInPlace(r, "its owner or group cannot be given to a new file");
    }
    if (!KeepAttributes(probe, r.fd)) {
        DropTemporary(r);
        return GoInPlace(r, "its ACL or other extended attributes cannot be given to a new file");
    }
}

void Announce(const ReplacementState& r) {
    if (InPlaceNotice == nullptr || r.inPlaceReason.empty()) return;
    InPlaceNotice(r.name + " was written in place (" + r.inPlaceReason +
                  "): a power cut during the write could leave it cut short");
}

// The first part written in place: the target as found, emptied only once it is known to
// be that file (and a regular file); a new one created exclusively.
void OpenTargetInPlace(ReplacementState& r, const char* verb) {
    struct stat st;
    const bool exists = r.found != FileIdentity{};
    if (exists && (::fstatat(r.folder, r.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                   IdentityOfStat(st) != r.found))
        FailName(r, ErrAccessDenied, verb, 0);
    if (exists && S_ISREG(st.st_mode)) {
        if (r.fd < 0) r.fd = OpenExistingTarget(r, verb);
        if (::ftruncate(r.fd, 0) != 0) FailName(r, DosErrorForWrite(errno), verb);
    } else {
        // A device or FIFO is opened as a plain write opens it (and waits for a FIFO's
        // reader); a new file must be new. A link that must not be followed never is.
        const int access = r.readBack ? O_RDWR : O_WRONLY;
        const int create = exists ? 0 : O_CREAT | O_EXCL;
        r.fd = OpenAtNoEintr(r.folder, r.base.c_str(),
                             access | create | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, r.mode);
        if (r.fd < 0)
            FailName(r,
                     errno == ELOOP || errno == EEXIST ? ErrAccessDenied : DosErrorForOpen(errno),
                     verb);
        if (exists && (::fstat(r.fd, &st) != 0 || IdentityOfStat(st) != r.found))
            FailName(r, ErrAccessDenied, verb, 0);
    }
    if (r.modeGiven && ::fstat(r.fd, &st) == 0 && S_ISREG(st.st_mode))
        (void)!::fchmod(r.fd, r.mode);
    Announce(r);
}

void Sync(ReplacementState& r) {
    if (r.temp.empty() || r.synced) return;
    // Synced first, so that a crash leaves either the old contents or the new ones.
    if (!r.wholeOnly && FsyncNoEintr(r.fd) != 0) FailName(r, DosErrorForWrite(errno), "write");
    if (::fchmod(r.fd, r.mode) != 0) FailName(r, DosErrorForWrite(errno), "close");
    r.synced = true;
}

// The temporary file written so far, copied into the target in place: for a folder
// that refused the rename after all. The temporary's descriptor stays open (a read back
// reads the copy from it).
void CopyIntoTarget(ReplacementState& r) {
    const int temp = r.fd;
    r.fd = -1;
    r.inPlaceReason = "its folder refused the rename";
    if (r.wholeOnly) FailName(r, ErrAccessDenied, "close", 0);
    if (r.never != FileIdentity{} && r.found == r.never) FailName(r, ErrAccessDenied, "close", 0);
    OpenTargetInPlace(r, "close");
    DosFile out;
    StartFile(out, r.name, FileMode::Writing);
    out.path = r.target;
    out.fd = r.fd;
    std::vector<char> chunk(out.capacity);
    for (off_t at = 0;;) {
        const ssize_t n = PreadNoEintr(temp, chunk.data(), chunk.size(), at);
        if (n < 0) FailName(r, ErrReadFault, "close");
        if (n == 0) break;
        WriteBytes(out, std::string_view(chunk.data(), static_cast<std::size_t>(n)));
        at += n;
    }
    FlushFile(out);
    out.fd = -1;
    ::unlinkat(r.folder, r.temp.c_str(), 0);
    r.temp.clear();
    Forget(r);
    CloseNoEintr(r.fd);
    r.fd = temp;
}

// The rename itself on the disk; file systems that cannot sync a folder say EINVAL, and
// a folder open for naming only cannot be synced.
void SyncFolder(const ReplacementState& r) {
    if (r.wholeOnly) return;
    if (FsyncNoEintr(r.folder) != 0 && errno != EINVAL && errno != EBADF)
        FailName(r, ErrWriteFault, "close");
}

// Renames the synced temporary file over the target, when the name still leads to the
// file found at the start (or to nothing, if nothing was there); its lock stays with the
// record.
bool RenameOver(const ReplacementState& r) {
    if (NowUnderName(r) != r.found) {
        errno = ESTALE;
        return false;
    }
    if (r.found != FileIdentity{})
        return ::renameat(r.folder, r.temp.c_str(), r.folder, r.base.c_str()) == 0;
    // Nothing was there: nothing that turned up meanwhile is replaced.
    if (::renameat2(r.folder, r.temp.c_str(), r.folder, r.base.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) errno = ESTALE;
    if (errno != EINVAL && errno != ENOSYS) return false;
    return ::renameat(r.folder, r.temp.c_str(), r.folder, r.base.c_str()) == 0;
}

void PutInPlace(ReplacementState& r) {
    if (r.temp.empty()) return;
    Sync(r);
    if (!RenameOver(r)) {
        // Another file under the name than the one the save began with: left alone.
        if (errno == ESTALE) FailName(r, ErrAccessDenied, "close", 0);
        // Refused after all (a sticky folder, another file system): in place, as the rule
        // says for a folder that takes no new file.
        if (errno != EPERM && errno != EACCES && errno != EXDEV && errno != EBUSY)
            FailName(r, DosErrorForWrite(errno), "close");
        CopyIntoTarget(r);
        return;
    }
    r.temp.clear();
    Forget(r);
    SyncFolder(r);
}

void ReleaseLock(ReplacementState& r) {
    if (r.fd >= 0) CloseNoEintr(r.fd);
    r.fd = -1;
    if (r.folder >= 0) CloseNoEintr(r.folder);
    r.folder = -1;
}

// Where the target stands: its folder's descriptor and its name there, links followed
// as the rule says.
void FindTarget(ReplacementState& r, NameLookup lookup, LinkRule links) {
    int searchError = 0;
    const std::string path = HostPathForWriting(r.name, lookup, &searchError);
    if (path.empty()) FailName(r, DosErrorForOpen(searchError), "create", searchError);
    FolderEntry entry;
    const int err = FindEntry(path, links == LinkRule::Follow, entry);
    // A folder on the way that is missing or no folder: DOS's "path not found".
    if (err == ENOENT || err == ENOTDIR) FailName(r, ErrPathNotFound, "create", err);
    if (err != 0) FailName(r, DosErrorForOpen(err), "create", err);
    r.folder = entry.folder;
    r.base = entry.name;
    r.target = entry.path;
}

// Each part writes on from where the last one ended, through a descriptor of its own for
// the same open file.
void OpenPartDescriptor(DosFile& file, const ReplacementState& r, const char* verb) {
    file.fd = ::fcntl(r.fd, F_DUPFD_CLOEXEC, 0);
    if (file.fd < 0) FailFile(file, DosErrorForOpen(errno), verb);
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
    ReleaseLock(r);
    r = ReplacementState{};
    r.name = name;
    r.readBack = options.readBack;
    r.neverFollow = options.links == LinkRule::Replace;
    r.wholeOnly = options.wholeOnly;
    r.never = options.neverInPlaceOnto;
    if (name.empty()) return; // the standard output: written as it comes
    FindTarget(r, lookup, options.links);
    r.mode = CurrentCreationMode();
    struct stat st;
    bool exists = ::fstatat(r.folder, r.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists) r.found = IdentityOfStat(st);
    if (exists && S_ISLNK(st.st_mode)) exists = false; // a link of ours gives way (Replace)
    const bool wasRead = options.wasRead != FileIdentity{};
    if (wasRead && (!exists || r.found != options.wasRead))
        FailName(r, ErrAccessDenied, "create", 0);
    if (exists && S_ISDIR(st.st_mode)) FailName(r, ErrAccessDenied, "create", EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        // A data file must be a regular file; a screen path to a device or FIFO is written
        // in place, as a truncating write would.
        if (lookup == NameLookup::DataFile || r.wholeOnly)
            FailName(r, ErrAccessDenied, "create", NotARegularFile);
        return;
    }
    // The same refusal a truncating open would give, without touching the file.
    const int probe = exists ? OpenExistingTarget(r, "create") : -1;
    if (exists) r.mode = st.st_mode & 07777;
    TakePermissionsOf(r, options.permissionsOf);
    PlanRename(r, options.links, exists ? &st : nullptr, probe);
    if (probe < 0) return;
    // In place, the file opened here is the one written.
    if (r.temp.empty())
        r.fd = probe;
    else
        CloseNoEintr(probe);
}

void OpenReplacementPart(DosFile& file, Replacement& replacement) {
    ReplacementState& r = *replacement.state;
    if (StartFile(file, r.name, FileMode::Writing)) return;
    const bool first = !r.started;
    r.started = true;
    const char* verb = first ? "create" : "append";
    if (r.temp.empty() && first) OpenTargetInPlace(r, verb);
    // A failure names the file the temporary one stands for.
    file.path = r.target;
    OpenPartDescriptor(file, r, verb);
}

void NextReplacementPart(DosFile& file, Replacement& replacement) {
    EndPart(file);
    if (!file.standardStream) OpenPartDescriptor(file, *replacement.state, "append");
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
        fd = r.fd; // the copy's own bytes, renamed or copied into the target
        r.fd = -1; // the reading file's now
    }
    ReleaseLock(r);
    ReadFromStart(file, r.name, r.target, fd);
}

void AbandonReplacements() {
    for (ReplacementState* r : LiveReplacements) {
        ::unlinkat(r->folder, r->temp.c_str(), 0);
        r->live = false;
    }
    LiveReplacements.clear();
}

void SetInPlaceNotice(void (*notice)(const std::string& line)) {
    InPlaceNotice = notice;
}

} // namespace kelva
