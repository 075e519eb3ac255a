// The DOS file layer: text files opened for reading, created, appended to or safely
// replaced, read and written through buffers of their own. Every failure ends the
// program through the run-error exit with the DOS error number (2, 3, 4, 5, 100, 101).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kelva {

// How a name finds its file.
enum class NameLookup {
    // The programs' own fixed names ("kelva.cfg", "Kelva.txt", "KELVA1.TXT"), matched in
    // the current directory without regard to letter case, as DOS matched them.
    CaseBlind,
    // The operator's screen-file paths from the configuration, used as they stand.
    AsGiven,
};

enum class FileMode { Closed, Reading, Writing };

// One open file. The empty name stands for the standard input (reading) or the standard
// output (writing); closing such a file flushes it and leaves the stream open.
struct DosFile {
    int fd = -1;
    FileMode mode = FileMode::Closed;
    bool standardStream = false;
    std::string name;        // as the program spells it; named in the run-error message
    std::string path;        // the host file that is open
    std::string replacePath; // a safe rewrite: the file that `path` is renamed over at close
    unsigned replaceMode = 0;
    // Left uninitialised: the generator opens its two screen files once per page.
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    std::size_t pos = 0; // reading: the next byte in the buffer
    std::size_t end = 0; // reading: bytes in the buffer; writing: bytes waiting
    bool physicalEnd = false;
};

// The host name of a fixed name in the current directory, the same for every spelling of
// the name: its lower-case form when that exists, otherwise the first case-blind match in
// byte order of names, otherwise "" (no such file). Every program finds its fixed names
// through this one look-up, so that a read and the save after it meet the same file.
std::string HostFileName(const std::string& fixedName);

// Whether a fixed name can be opened for reading now; every error is swallowed.
bool FileCanBeOpened(const std::string& name);

// Opens for reading from the start. A missing file is error 2.
void OpenRead(DosFile& file, const std::string& name, NameLookup lookup = NameLookup::CaseBlind);
// Creates the file, or empties it when it exists; a fixed name with no match is created
// under its lower-case spelling.
void OpenCreate(DosFile& file, const std::string& name, NameLookup lookup = NameLookup::CaseBlind);
// Opens an existing file for writing at its end.
void OpenAppend(DosFile& file, const std::string& name, NameLookup lookup = NameLookup::CaseBlind);
// Opens a fixed name for a safe rewrite: the new contents go to a temporary file in the
// same folder, which CloseFile flushes to the disk, gives the old file's permission bits
// and renames over it. Until then, and after any failure, the old file stays whole. A
// file that may not be written fails here with 5, as a truncating open would.
void OpenReplace(DosFile& file, const std::string& name);

// Flushes what is waiting, closes, and for a safe rewrite puts the new file in place.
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

// Takes up to `size` bytes; 0 only at the physical end of the file.
std::size_t ReadBytes(DosFile& file, char* out, std::size_t size);

void WriteBytes(DosFile& file, std::string_view bytes);
// Hands what is waiting to the system now (two files on the standard output keep their
// order this way).
void FlushFile(DosFile& file);

} // namespace kelva
