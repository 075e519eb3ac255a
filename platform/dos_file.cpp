#include "platform/dos_file.h"

#include "platform/run_error.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelva {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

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

// DOS tells a missing file (2) from a missing folder on its way (3); errno does not.
int OpenError(const std::string& path, int err) {
    if (err == ENOENT && !IsDirectory(FolderOf(path))) return ErrPathNotFound;
    return DosErrorForOpen(err);
}

[[noreturn]] void Fail(DosFile& file, int code, const char* verb) {
    // A failed safe rewrite takes its half-written temporary file with it; the old file
    // was never touched.
    if (!file.replacePath.empty()) ::unlink(file.path.c_str());
    std::string what = file.name;
    if (file.standardStream)
        what = file.mode == FileMode::Reading ? "standard input" : "standard output";
    RunError(code, std::string(verb) + " " + what);
}

std::string ResolveForReading(const std::string& name, NameLookup lookup) {
    return lookup == NameLookup::CaseBlind ? HostFileName(name) : name;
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
    file = DosFile{};
    file.name = name;
    file.mode = mode;
    file.buffer.reset(new char[BufferSize]);
    file.capacity = BufferSize;
    if (!name.empty()) return false;
    file.standardStream = true;
    file.fd = mode == FileMode::Reading ? STDIN_FILENO : STDOUT_FILENO;
    return true;
}

// Opens a file to be written, or the standard output for the empty name.
void StartWriting(DosFile& file, const std::string& name, NameLookup lookup, int flags,
                  const char* verb) {
    if (Start(file, name, FileMode::Writing)) return;
    file.path = ResolveForWriting(name, lookup);
    file.fd = ::open(file.path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0666);
    if (file.fd < 0) Fail(file, OpenError(file.path, errno), verb);
}

void WriteAll(DosFile& file, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(file.fd, data, size);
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

unsigned CurrentCreationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

// The temporary file renamed over the old one, fsynced first so that a crash leaves
// either the old contents or the new ones.
void FinishReplace(DosFile& file) {
    if (::fsync(file.fd) != 0) Fail(file, DosErrorForWrite(errno), "write");
    if (::fchmod(file.fd, file.replaceMode) != 0) Fail(file, DosErrorForWrite(errno), "close");
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0) Fail(file, DosErrorForWrite(errno), "close");
    if (::rename(file.path.c_str(), file.replacePath.c_str()) != 0)
        Fail(file, DosErrorForWrite(errno), "close");
    file.replacePath.clear();
    const int folder = ::open(FolderOf(file.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        // The rename itself on the disk; file systems that cannot sync a folder say EINVAL.
        const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
        ::close(folder);
        if (!synced) RunError(ErrWriteFault, "close " + file.name);
    }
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return ok;
}

void OpenRead(DosFile& file, const std::string& name, NameLookup lookup) {
    if (Start(file, name, FileMode::Reading)) return;
    file.path = ResolveForReading(name, lookup);
    if (file.path.empty()) Fail(file, ErrFileNotFound, "open");
    file.fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) Fail(file, OpenError(file.path, errno), "open");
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

void OpenReplace(DosFile& file, const std::string& name) {
    if (Start(file, name, FileMode::Writing)) return;
    std::string target = ResolveForWriting(name, NameLookup::CaseBlind);
    file.path = target;
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            // Replace what the link points at, as writing through it would; the link stays.
            char* real = ::realpath(target.c_str(), nullptr);
            if (real == nullptr) Fail(file, OpenError(target, errno), "create");
            target = real;
            std::free(real);
        }
        // The same refusal a truncating open would give (5 for a read-only file or a
        // folder), without touching the file.
        const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (probe < 0) Fail(file, OpenError(target, errno), "create");
        struct stat old;
        const bool statted = ::fstat(probe, &old) == 0;
        ::close(probe);
        if (!statted) Fail(file, DosErrorForOpen(errno), "create");
        file.replaceMode = old.st_mode & 07777;
    } else {
        file.replaceMode = CurrentCreationMode();
    }
    const std::string folder = FolderOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = (folder == "." ? std::string() : folder + "/") + "." + base + ".XXXXXX";
    file.fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (file.fd < 0) Fail(file, OpenError(temp, errno), "create");
    file.path = temp;
    file.replacePath = target;
}

void CloseFile(DosFile& file) {
    if (file.mode == FileMode::Closed) return;
    if (file.mode == FileMode::Writing) {
        Flush(file);
        if (!file.replacePath.empty()) {
            FinishReplace(file);
        } else if (!file.standardStream) {
            const int fd = file.fd;
            file.fd = -1;
            if (::close(fd) != 0) Fail(file, DosErrorForWrite(errno), "close");
        }
    } else if (!file.standardStream) {
        const int fd = file.fd;
        file.fd = -1;
        if (::close(fd) != 0) Fail(file, ErrReadFault, "close");
    }
    file = DosFile{};
}

int FillReadBuffer(DosFile& file) {
    if (file.physicalEnd) return -1;
    for (;;) {
        const ssize_t n = ::read(file.fd, file.buffer.get(), file.capacity);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(file, ErrReadFault, "read");
        file.pos = 0;
        file.end = static_cast<std::size_t>(n);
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
    if (n > 0) std::memcpy(out, bytes.data(), n); // nothing buffered: no data pointer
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
