// The run-error exit: a failed file operation ends the program with
// "Runtime error N at X." on the standard error and exit code N. Every layer that ends
// the program on a failure (the file layer, the safe-replace rule, the data files) ends it
// here; the other modules of this base layer return their errors to their callers. Where
// the system said why, a second line says it the Unix way ("kelvarine: kelva.cfg: No such
// file or directory"), and a third gives a hint where the fix is plain.
#pragma once

#include <span>
#include <string>

namespace kelva {

// DOS error numbers the file layer reports.
enum DosError : int {
    ErrFileNotFound = 2,
    ErrPathNotFound = 3,
    ErrTooManyOpenFiles = 4,
    ErrAccessDenied = 5,
    ErrReadFault = 100,
    ErrWriteFault = 101,
};

// The DOS number for a failed open of a file given errno (2, 3, 4 or 5; others become 5).
int DosErrorForOpen(int err);
// The DOS number for a failed write, flush or close given errno (101, or 5 for EACCES...).
int DosErrorForWrite(int err);

// Runs before the message is printed (the setup program restores the terminal here).
void SetRunErrorHook(void (*hook)());

// The program's name that starts the reason's line; set once by each main (until then the
// name it was started under).
void SetProgramName(const char* name);

// What to do about a file that is missing, for a file of that host name ("kelva.cfg").
struct MissingFileHint {
    const char* file;
    const char* hint;
};
// The program's hints for missing files; the table must outlive the program's run.
void SetMissingFileHints(std::span<const MissingFileHint> hints);

// Why a file operation failed: the file as it is spelled on disk (a missing file by the
// name it would be created under), and the errno of the call, or NotARegularFile.
struct FileFault {
    std::string file;
    int err = 0;
};
// Stands for a FIFO, device or socket under a data file's name; no errno says that.
constexpr int NotARegularFile = -1;

// The lines after the run-error line: "PROGRAM: FILE: REASON", and "PROGRAM: hint: ..."
// where the fix is plain. Empty for a fault without an errno (0).
std::string FaultLines(const FileFault& fault);

// The text with bytes 0-31, 127 and 128-159 written as \xHH: control codes (and the C1
// codes some terminals act on) never reach the terminal.
std::string EscapeControlBytes(const std::string& text);

// Prints "Runtime error N at X." and exits with code N. `where` is for example
// "open Kelva.Cfg".
[[noreturn]] void RunError(int code, const std::string& where);
// The same, followed by the fault's lines.
[[noreturn]] void RunError(int code, const std::string& where, const FileFault& fault);

} // namespace kelva
