#include "platform/base/run_error.h"

#include "platform/base/posix_calls.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace kelva {

namespace {
void (*RunErrorHook)() = nullptr;
}

int DosErrorForOpen(int err) {
    switch (err) {
    case ENOENT:
        return ErrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ErrPathNotFound;
    case EMFILE:
    case ENFILE:
        return ErrTooManyOpenFiles;
    default:
        // EACCES, EPERM, EROFS, EISDIR, ETXTBSY and whatever else refuses the open.
        return ErrAccessDenied;
    }
}

int DosErrorForWrite(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrAccessDenied;
    default:
        // ENOSPC, EDQUOT, EFBIG, EIO and the rest: the data did not reach the file.
        return ErrWriteFault;
    }
}

void SetRunErrorHook(void (*hook)()) {
    RunErrorHook = hook;
}

std::string EscapeControlBytes(const std::string& text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127 || (byte >= 128 && byte < 160)) {
            shown += "\\x";
            shown += Hex[byte >> 4];
            shown += Hex[byte & 15];
        } else {
            shown += c;
        }
    }
    return shown;
}

void RunError(int code, const std::string& where) {
    if (RunErrorHook != nullptr) RunErrorHook();
    // A path from the configuration may hold any byte: the message stays on its line and
    // sends the terminal nothing.
    const std::string message =
        "Runtime error " + std::to_string(code) + " at " + EscapeControlBytes(where) + ".\n";
    // Straight to the descriptor: nothing may stay behind in a buffer when we exit. A
    // standard error that takes nothing leaves the exit code to tell the failure.
    (void)WriteAll(STDERR_FILENO, message.data(), message.size(), EndCheckRule::Never);
    std::exit(code);
}

} // namespace kelva
