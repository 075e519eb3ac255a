#include "platform/files/dos_file.h"

#include "platform/base/posix_calls.h"
#include "platform/base/run_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelva {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

void (*FailureCleanup)() = nullptr;

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A data file must be a regular file; whatever else stands under its name is refused
// without reading from it or waiting for it.
void RequireRegular(DosFile& file, const char* verb) {
    struct stat st;
    if (::fstat(file.fd, &st) != 0) FailFile(file, DosErrorForOpen(errno), verb);
    if (!S_ISREG(st.st_mode)) FailFile(file, ErrAccessDenied, verb, NotRegularReason(st));
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0) ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Opens a file to be written, or the standard output for the empty name.
void StartWriting(DosFile& file, const std::string& name, NameLookup lookup, int flags,
                  const char* verb) {
    if (StartFile(file, name, FileMode::Writing)) return;
    int searchError = 0;
    file.path = HostPathForWriting(name, lookup, &searchError);
    if (file.path.empty()) FailFile(file, DosErrorForOpen(searchError), verb);
    if (lookup == NameLookup::DataFile) {
        // Emptied only once it is known to be a regular file.
        file.fd = OpenNoEintr(file.path.c_str(),
                              (flags & ~O_TRUNC) | O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (file.fd < 0) FailFile(file, DosErrorForOpenOf(file.path, errno), verb);
        RequireRegular(file, verb);
        if ((flags & O_TRUNC) != 0 && ::ftruncate(file.fd, 0) != 0)
            FailFile(file, DosErrorForWrite(errno), verb);
        return;
    }
    file.fd = OpenNoEintr(file.path.c_str(), flags | O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0) FailFile(file, DosErrorForOpenOf(file.path, errno), verb);
}

void WriteThrough(DosFile& file, const char* data, std::size_t size) {
    if (WriteAll(file.fd, data, size, EndCheckRule::AfterEachCall) == 0) return;
    // A write that took nothing and said no error is a write fault all the same.
    FailFile(file, errno == 0 ? ErrWriteFault : DosErrorForWrite(errno), "write");
}

void Flush(DosFile& file) {
    WriteThrough(file, file.buffer.get(), file.end);
    file.end = 0;
}

// The record as a new one, closed, but with its buffer and the room of its names kept: a
// record opened and closed once per page costs no allocation. Every field of DosFile but
// `buffer` and `capacity` is set here.
void ResetRecord(DosFile& file) {
    file.fd = -1;
    file.mode = FileMode::Closed;
    file.standardStream = false;
    file.name.clear();
    file.path.clear();
    file.pos = 0;
    file.end = 0;
    file.physicalEnd = false;
    file.endMarkAt = static_cast<std::size_t>(-1);
}

void CloseDescriptor(DosFile& file) {
    if (file.standardStream) return;
    const int fd = file.fd;
    file.fd = -1;
    if (CloseNoEintr(fd) != 0)
        FailFile(file, file.mode == FileMode::Writing ? DosErrorForWrite(errno) : ErrReadFault,
                 "close");
}

} // namespace

bool StartFile(DosFile& file, const std::string& name, FileMode mode) {
    // A write beyond the file-size limit must fail with EFBIG and end the run as error
    // 101, not kill the program with SIGXFSZ (which would also leave the terminal raw).
    IgnoreFileSizeSignal();
    // The buffer of a record opened before serves again (the generator opens its screen
    // files once per page).
    ResetRecord(file);
    file.name = name;
    file.mode = mode;
    if (!file.buffer) file.buffer.reset(new char[BufferSize]);
    file.capacity = BufferSize;
    if (!name.empty()) return false;
    file.standardStream = true;
    file.fd = mode == FileMode::Reading ? STDIN_FILENO : STDOUT_FILENO;
    return true;
}

void ReadFromStart(DosFile& file, const std::string& name, const std::string& path, int fd) {
    file = DosFile{};
    file.name = name;
    file.path = path;
    file.mode = FileMode::Reading;
    file.fd = fd;
    file.buffer.reset(new char[BufferSize]);
    file.capacity = BufferSize;
    if (::lseek(fd, 0, SEEK_SET) != 0) FailFile(file, ErrReadFault, "open");
}

int DosErrorForOpenOf(const std::string& path, int err) {
    if (err == ENOENT && !IsDirectory(FolderOf(path))) return ErrPathNotFound;
    return DosErrorForOpen(err);
}

int NotRegularReason(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? EISDIR : NotARegularFile;
}

FileIdentity IdentityOf(const DosFile& file) {
    struct stat st;
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) return {};
    return {st.st_dev, st.st_ino};
}

void FailFile(const DosFile& file, int code, const char* verb) {
    FailFile(file, code, verb, errno);
}

void FailFile(const DosFile& file, int code, const char* verb, int err) {
    std::string what = file.name;
    FileFault fault{file.path, err};
    if (file.standardStream) {
        what = file.mode == FileMode::Reading ? "standard input" : "standard output";
        fault.file = what;
    }
    // A fixed name with no match: named as it would be created.
    if (code == ErrFileNotFound) fault.err = ENOENT;
    if (fault.file.empty()) fault.file = HostPathForWriting(file.name, NameLookup::CaseBlind);
    if (FailureCleanup != nullptr) FailureCleanup();
    RunError(code, std::string(verb) + " " + what, fault);
}

void SetFailureCleanup(void (*cleanup)()) {
    FailureCleanup = cleanup;
}

void OpenRead(DosFile& file, const std::string& name, NameLookup lookup) {
    if (StartFile(file, name, FileMode::Reading)) return;
    int searchError = 0;
    file.path = HostPathForReading(name, lookup, &searchError);
    // A folder that could not be searched says why (4: no descriptor left), not "missing".
    if (file.path.empty())
        FailFile(file, searchError != 0 ? DosErrorForOpen(searchError) : ErrFileNotFound, "open");
    const int nonBlocking = lookup == NameLookup::DataFile ? O_NONBLOCK : 0;
    file.fd = OpenNoEintr(file.path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | nonBlocking);
    if (file.fd < 0) FailFile(file, DosErrorForOpenOf(file.path, errno), "open");
    if (lookup == NameLookup::DataFile) {
        RequireRegular(file, "open");
        return;
    }
    struct stat st;
    if (::fstat(file.fd, &st) != 0) FailFile(file, DosErrorForOpen(errno), "open");
    if (S_ISDIR(st.st_mode)) FailFile(file, ErrAccessDenied, "open", EISDIR);
}

void OpenCreate(DosFile& file, const std::string& name, NameLookup lookup) {
    StartWriting(file, name, lookup, O_CREAT | O_TRUNC, "create");
}

void OpenAppend(DosFile& file, const std::string& name, NameLookup lookup) {
    StartWriting(file, name, lookup, O_APPEND, "append");
}

void EndPart(DosFile& file) {
    if (file.mode == FileMode::Writing) Flush(file);
    CloseDescriptor(file);
}

void CloseFile(DosFile& file) {
    if (file.mode == FileMode::Closed) return;
    EndPart(file);
    ResetRecord(file); // the buffer kept for the record's next open
}

int FillReadBuffer(DosFile& file) {
    if (file.physicalEnd) return -1;
    const ssize_t n = ReadNoEintr(file.fd, file.buffer.get(), file.capacity);
    if (n < 0) FailFile(file, ErrReadFault, "read");
    file.pos = 0;
    file.end = static_cast<std::size_t>(n);
    file.endMarkAt = static_cast<std::size_t>(-1);
    if (n == 0) {
        file.physicalEnd = true;
        return -1;
    }
    return static_cast<unsigned char>(file.buffer[0]);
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
            WriteThrough(file, bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(file.buffer.get() + file.end, bytes.data(), bytes.size());
    file.end += bytes.size();
}

char* WriteRoom(DosFile& file, std::size_t size) {
    if (size > file.capacity) return nullptr;
    if (file.end + size > file.capacity) Flush(file);
    return file.buffer.get() + file.end;
}

} // namespace kelva
