#include "platform/files/host_names.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace kelva {

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerName(const std::string& name) {
    std::string lower = name;
    for (char& c : lower)
        c = LowerAscii(c);
    return lower;
}

} // namespace

bool SameNameCaseBlind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

std::string HostFileName(const std::string& fixedName, int* searchError) {
    if (searchError != nullptr) *searchError = 0;
    if (fixedName.empty()) return "";
    // Folders copied over from DOS may hold two spellings of one name; whichever spelling
    // a call uses, it must land on the same one of them.
    const std::string lower = LowerName(fixedName);
    struct stat st;
    if (::lstat(lower.c_str(), &st) == 0) return lower;
    DIR* dir = ::opendir(".");
    if (dir == nullptr) {
        if (searchError != nullptr) *searchError = errno;
        return "";
    }
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        if (SameNameCaseBlind(entry->d_name, fixedName) &&
            (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0))
            best = entry->d_name;
    }
    ::closedir(dir);
    return best;
}

std::string HostPathForReading(const std::string& name, NameLookup lookup, int* searchError) {
    if (searchError != nullptr) *searchError = 0;
    return lookup == NameLookup::AsGiven ? name : HostFileName(name, searchError);
}

std::string HostPathForWriting(const std::string& name, NameLookup lookup, int* searchError) {
    if (searchError != nullptr) *searchError = 0;
    if (lookup == NameLookup::AsGiven) return name;
    int error = 0;
    const std::string found = HostFileName(name, &error);
    if (searchError != nullptr) *searchError = error;
    // Created under the lower-case name only when the folder was searched and had none:
    // otherwise a second spelling could appear beside the file.
    if (error != 0) return "";
    return found.empty() ? LowerName(name) : found;
}

bool FileIsPresent(const std::string& name) {
    int error = 0;
    const std::string path = HostFileName(name, &error);
    if (path.empty()) return error != 0;
    // stat, not open: a FIFO under the name would wait for a writer, and a file that may
    // not be read is there all the same.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;
    return !S_ISDIR(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa;
    struct stat sb;
    const bool hasA = ::stat(a.c_str(), &sa) == 0;
    const bool hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA || hasB) return hasA && hasB && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // Neither is there yet: the same name in the same folder.
    if (BaseOf(a) != BaseOf(b)) return false;
    const bool folderA = ::stat(FolderOf(a).c_str(), &sa) == 0;
    const bool folderB = ::stat(FolderOf(b).c_str(), &sb) == 0;
    return folderA && folderB && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Beside(const std::string& path, const std::string& base) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? base : path.substr(0, slash + 1) + base;
}

} // namespace kelva
