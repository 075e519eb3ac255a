#include "platform/files/host_names.h"

#include "platform/base/posix_calls.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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

bool SameNameCaseBlind(const char* a, const std::string& b) {
    std::size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return a[i] == '\0' && i == b.size();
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

std::string HostPathForReading(const std::string& name, NameLookup lookup) {
    return lookup == NameLookup::AsGiven ? name : HostFileName(name);
}

std::string HostPathForWriting(const std::string& name, NameLookup lookup) {
    if (lookup == NameLookup::AsGiven) return name;
    const std::string found = HostFileName(name);
    return found.empty() ? LowerName(name) : found;
}

bool FileCanBeOpened(const std::string& name) {
    const std::string path = HostFileName(name);
    if (path.empty()) return false;
    // Without blocking: a FIFO under the name would otherwise wait for a writer.
    const int fd = OpenNoEintr(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    CloseNoEintr(fd);
    return ok;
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
