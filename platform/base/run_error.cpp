#include "platform/base/run_error.h"

#include "platform/base/posix_calls.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <libgen.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelva {

namespace {

struct RunErrorState {
    void (*hook)() = nullptr;
    const char* program = nullptr;
    std::span<const MissingFileHint> missingHints;
};
RunErrorState Errors;

const char* ProgramName() {
    return Errors.program != nullptr ? Errors.program : program_invocation_short_name;
}

std::string UserName(uid_t uid) {
    if (const passwd* user = ::getpwuid(uid)) return user->pw_name;
    return "uid " + std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    if (const group* g = ::getgrgid(gid)) return g->gr_name;
    return std::to_string(gid);
}

// The mode as ls -l shows it: "-rw-r-----".
std::string ModeText(mode_t mode) {
    std::string text = S_ISDIR(mode) ? "d" : S_ISLNK(mode) ? "l" : S_ISREG(mode) ? "-" : "?";
    constexpr const char* Letters = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400 >> bit)) != 0 ? Letters[bit] : '-';
    return text;
}

// Who may do what: the owner of the file, or of its folder when the file is not there.
std::string OwnerHint(const std::string& file) {
    struct stat st;
    std::string what = EscapeControlBytes(file);
    if (::stat(file.c_str(), &st) != 0) {
        std::vector<char> copy(file.begin(), file.end());
        copy.push_back('\0');
        const std::string folder = ::dirname(copy.data());
        if (::stat(folder.c_str(), &st) != 0) return {};
        what = "the folder " + EscapeControlBytes(folder);
    }
    return what + " is owned by " + UserName(st.st_uid) + ":" + GroupName(st.st_gid) +
           " with mode " + ModeText(st.st_mode) + "; you are " + UserName(::geteuid());
}

// A symlink under the name, or "" when there is none.
std::string LinkTarget(const std::string& file) {
    char target[4096];
    const ssize_t n = ::readlink(file.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// A short hint where the fix is plain, or "".
std::string HintFor(const FileFault& fault) {
    const std::string shown = EscapeControlBytes(fault.file);
    switch (fault.err) {
    case ENOENT: {
        const std::string link = LinkTarget(fault.file);
        if (!link.empty())
            return shown + " is a symbolic link to " + EscapeControlBytes(link) +
                   ", which is not there";
        for (const MissingFileHint& hint : Errors.missingHints)
            if (fault.file == hint.file) return hint.hint;
        return {};
    }
    case EACCES:
    case EPERM:
        return OwnerHint(fault.file);
    case EISDIR:
        return shown + " is a folder, where a file should be";
    case ELOOP:
        if (!LinkTarget(fault.file).empty())
            return shown + " is a symbolic link, which is not followed for this file";
        return {};
    default:
        return {};
    }
}

} // namespace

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
    Errors.hook = hook;
}

void SetProgramName(const char* name) {
    Errors.program = name;
}

void SetMissingFileHints(std::span<const MissingFileHint> hints) {
    Errors.missingHints = hints;
}

std::string FaultLines(const FileFault& fault) {
    if (fault.err == 0) return {};
    const std::string program = ProgramName();
    // ENXIO is what opening a FIFO without a reader, or a device without its driver, says.
    const bool special = fault.err == NotARegularFile || fault.err == ENXIO;
    const std::string reason = special ? "not a regular file" : std::strerror(fault.err);
    std::string lines = program + ": " + EscapeControlBytes(fault.file) + ": " + reason + "\n";
    const std::string hint = HintFor(fault);
    if (!hint.empty()) lines += program + ": hint: " + hint + "\n";
    return lines;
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
    RunError(code, where, FileFault{});
}

void RunError(int code, const std::string& where, const FileFault& fault) {
    // Before the hook: restoring the terminal may change errno and the files it names.
    const std::string reason = FaultLines(fault);
    if (Errors.hook != nullptr) Errors.hook();
    // A path from the configuration may hold any byte: the message stays on its line and
    // sends the terminal nothing.
    const std::string message = "Runtime error " + std::to_string(code) + " at " +
                                EscapeControlBytes(where) + ".\n" + reason;
    // Straight to the descriptor: nothing may stay behind in a buffer when we exit. A
    // standard error that takes nothing leaves the exit code to tell the failure.
    (void)WriteAll(STDERR_FILENO, message.data(), message.size(), EndCheckRule::Never);
    std::exit(code);
}

} // namespace kelva
