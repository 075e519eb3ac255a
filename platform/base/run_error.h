// The run-error exit: a failed file operation ends the program with
// "Runtime error N at X." on the standard error and exit code N. Every layer that ends
// the program on a failure (the file layer, the safe-replace rule, the data files) ends it
// here; the other modules of this base layer return their errors to their callers.
#pragma once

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

// The text with bytes 0-31, 127 and 128-159 written as \xHH: control codes (and the C1
// codes some terminals act on) never reach the terminal.
std::string EscapeControlBytes(const std::string& text);

// Prints "Runtime error N at X." and exits with code N. `where` is for example
// "open Kelva.Cfg".
[[noreturn]] void RunError(int code, const std::string& where);

} // namespace kelva
