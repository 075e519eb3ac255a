// The DOS file layer: text files opened for reading, created or appended to, read and
// written through buffers of their own. Every failure ends the program through the
// run-error exit with the DOS error number (2, 3, 4, 5, 100, 101); a caller never sees
// one. The safe-replace rule (safe_replace.h) is built on this layer.
#pragma once

#include "platform/files/host_names.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace kelva {

enum class FileMode { Closed, Reading, Writing };

// Which file on disk a name led to: its device and inode (all zero for none).
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// One open file. The empty name stands for the standard input (reading) or the standard
// output (writing); closing such a file flushes it and leaves the stream open. A new
// field is reset in ResetRecord (dos_file.cpp) too.
struct DosFile {
    int fd = -1;
    FileMode mode = FileMode::Closed;
    bool standardStream = false;
    std::string name; // as the program spells it; named in the run-error message
    std::string path; // the host file that is open (a temporary one's target); failures name it
    // Left uninitialised, and kept by CloseFile for the record's next open: the generator
    // opens its two screen files once per page.
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    std::size_t pos = 0; // reading: the next byte in the buffer
    std::size_t end = 0; // reading: bytes in the buffer; writing: bytes waiting
    bool physicalEnd = false;
    // Reading: where the line reader found the buffer's first Ctrl-Z (`end`: none);
    // beyond `end` it is not looked for yet.
    std::size_t endMarkAt = static_cast<std::size_t>(-1);
};

// Opens for reading from the start. A missing file is error 2.
void OpenRead(DosFile& file, const std::string& name, NameLookup lookup = NameLookup::CaseBlind);
// Creates the file, or empties it when it exists; a fixed name with no match is created
// under its lower-case spelling.
void OpenCreate(DosFile& file, const std::string& name, NameLookup lookup = NameLookup::CaseBlind);
// Opens an existing file for writing at its end.
void OpenAppend(DosFile& file, const std::string& name, NameLookup lookup = NameLookup::CaseBlind);

// Flushes what is waiting and closes.
void CloseFile(DosFile& file);

// Refills the read buffer: the first byte of the new fill, or -1 at the physical end.
int FillReadBuffer(DosFile& file);

// The next byte without taking it, or -1 at the physical end of the file.
inline int PeekByte(DosFile& file) {
    if (file.pos < file.end) return static_cast<unsigned char>(file.buffer[file.pos]);
    return FillReadBuffer(file);
}
// Takes the next byte, or gives -1 at the physical end of the file.
inline int ReadByte(DosFile& file) {
    const int byte = PeekByte(file);
    if (byte >= 0) ++file.pos;
    return byte;
}
// The bytes read ahead and not yet taken, refilled from the file when none are left;
// empty only at the physical end. Valid until the next read of the file.
std::string_view BufferedBytes(DosFile& file);
// Takes the first `count` of the bytes BufferedBytes gave.
inline void ConsumeBytes(DosFile& file, std::size_t count) {
    file.pos += count;
}

// The file an open record reads or writes ({} for none).
FileIdentity IdentityOf(const DosFile& file);

// Takes up to `size` bytes; 0 only at the physical end of the file.
std::size_t ReadBytes(DosFile& file, char* out, std::size_t size);

void WriteBytes(DosFile& file, std::string_view bytes);
// Room for the next `size` bytes to be written, straight in the write buffer (what waits
// there is handed on first when they would not fit); nullptr when the buffer is smaller.
// The bytes put there count as written once CommitBytes takes them.
char* WriteRoom(DosFile& file, std::size_t size);
inline void CommitBytes(DosFile& file, std::size_t size) {
    file.end += size;
}
// Hands what is waiting to the system now (two files on the standard output keep their
// order this way).
void FlushFile(DosFile& file);

// For the layers built on this one, which open their own descriptors.

// Hands on what is waiting and closes the record's descriptor, but keeps the record as it
// is (names, mode, buffer) for a new descriptor of the same file: the next part of a
// rewrite. A standard stream is only flushed.
void EndPart(DosFile& file);
// Resets the record for a new open of `name` with a buffer of its own. The empty name
// takes the standard stream of the mode and gives true: there is nothing more to open.
bool StartFile(DosFile& file, const std::string& name, FileMode mode);
// Makes the record one for reading the open descriptor `fd` of `path` from its start.
void ReadFromStart(DosFile& file, const std::string& name, const std::string& path, int fd);
// The DOS number for a failed open of `path`: DOS tells a missing file (2) from a
// missing folder on its way (3), errno does not.
int DosErrorForOpenOf(const std::string& path, int err);
// Ends the program for a failed operation on `file`: "Runtime error N at VERB NAME.",
// then the system's reason for its host file: errno as the failed call left it, or `err`.
[[noreturn]] void FailFile(const DosFile& file, int code, const char* verb);
[[noreturn]] void FailFile(const DosFile& file, int code, const char* verb, int err);
// The reason for refusing what is no regular file: EISDIR for a folder.
int NotRegularReason(const struct stat& st);
// Runs before any failure of the file layer ends the program (the safe-replace rule
// takes its half-written temporary files with it here).
void SetFailureCleanup(void (*cleanup)());

} // namespace kelva
