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
    // The same names as the setup program's data files: only a regular file will do, and
    // a FIFO or device under the name is refused (5) without waiting on it.
    DataFile,
    // The operator's screen-file paths from the configuration, used as they stand.
    AsGiven,
};

enum class FileMode { Closed, Reading, Writing };

struct Replacement;

// One open file. The empty name stands for the standard input (reading) or the standard
// output (writing); closing such a file flushes it and leaves the stream open.
struct DosFile {
    int fd = -1;
    FileMode mode = FileMode::Closed;
    bool standardStream = false;
    std::string name; // as the program spells it; named in the run-error message
    std::string path; // the host file that is open
    // A safe rewrite opened by OpenReplace, put in place at close.
    std::unique_ptr<Replacement> replacement;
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

// The safe-replace rule for a rewrite that could lose data if cut short. The new contents
// go into a temporary file beside the target, locked on a descriptor of its own while it
// lives, and renamed over the target once complete and synced. Where a rename would make
// the result another file than the target was (not a regular file, more than one link,
// an owner or group that cannot be kept, a folder that takes no new file), the target is
// written in place instead, as a truncating write would. A target that may not be
// written fails with 5 and is never renamed over.
enum class LinkRule {
    Follow,  // a symlink is resolved and what it points at is replaced; the link stays
    Replace, // a symlink under the name is itself replaced by the new file, never followed
};

struct Replacement {
    std::string name;   // as the program spells it; named in run-error messages
    std::string target; // the host file that is replaced
    std::string temp;   // the temporary file; empty when the target is written in place
    int lockFd = -1;    // the temporary's own descriptor, holding its lock
    unsigned mode = 0;  // the permission bits the new file gets
    bool readBack = false;
    bool neverFollow = false; // in place too, a symlink under the name is not written through
    bool modeGiven = false;   // the permission bits come from another file
    bool started = false;     // a part has been opened (in place: the target is emptied)
    bool synced = false;
    bool live = false;
};

struct ReplaceOptions {
    LinkRule links = LinkRule::Follow;
    const DosFile* permissionsOf = nullptr; // an open file whose permission bits it takes
    bool readBack = false;                  // ReadBackReplaced reads the new file again
};

// Decides how `name` is rewritten and, for a rename, makes the locked temporary file.
// Left-over temporary files of the same target whose lock is free are removed first.
void BeginReplace(Replacement& replacement, const std::string& name, NameLookup lookup,
                  const ReplaceOptions& options = {});
// Opens the next part of the rewrite for writing: the first part empties it, later
// parts append (the generator writes its screens page by page this way).
void OpenReplacementPart(DosFile& file, Replacement& replacement);
// Syncs the temporary file to the disk and gives it its permission bits: the slow part of
// putting it in place, which FinishReplace does too when it has not been done.
void SyncReplacement(Replacement& replacement);
// Renames the temporary file, synced, over the target. Nothing to do in place.
void FinishReplace(Replacement& replacement);
// Removes the temporary files of every rewrite still under way (a failed or ended run).
void AbandonReplacements();

// The file-layer's check for a request to end the program, made after every read,
// write and interrupted system call, so that a long read or write never keeps the
// program from ending. The setup program ends itself here on SIGTERM, SIGHUP, SIGINT.
void SetEndCheck(void (*check)());

// Whether two paths name one file (the same file on disk, or for files not yet there
// the same name in the same folder).
bool SameFile(const std::string& a, const std::string& b);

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
// Opens a name for a whole rewrite by the safe-replace rule (above); CloseFile puts the
// new file in place. Until then, and after any failure, the old file stays whole.
void OpenReplace(DosFile& file, const std::string& name, NameLookup lookup = NameLookup::CaseBlind,
                 const ReplaceOptions& options = {});

// Flushes what is waiting, closes, and for a safe rewrite puts the new file in place.
void CloseFile(DosFile& file);
// For a file opened by OpenReplace: puts it in place as CloseFile does, then reads the
// very file written from its start (not a file found again by its name).
void ReadBackReplaced(DosFile& file);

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
