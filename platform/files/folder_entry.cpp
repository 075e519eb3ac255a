#include "platform/files/folder_entry.h"

#include <algorithm>

#include <sys/random.h>

#include "platform/base/posix_calls.h"
#include "platform/files/host_names.h"

#include <cerrno>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace kelva {

namespace {

// As many links as the kernel follows in one path.
constexpr int MaxLinks = 40;

// Read every time: the setting may change while a program runs. Unreadable (no /proc):
// on, as on Debian.
bool SymlinksProtected() {
    const int fd = OpenNoEintr("/proc/sys/fs/protected_symlinks", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    char value = '1';
    const bool read = ReadNoEintr(fd, &value, 1) == 1;
    CloseNoEintr(fd);
    return !read || value != '0';
}

int OpenFolder(int at, const std::string& path) {
    const int fd = OpenAtNoEintr(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 || errno != EACCES) return fd;
    // A folder we may pass through but not list still takes names.
    return OpenAtNoEintr(at, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The text of the link `name` in `folder`, or "" with errno set.
std::string LinkText(int folder, const std::string& name) {
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(folder, name.c_str(), text.data(), text.size());
    if (n < 0) return "";
    if (static_cast<std::size_t>(n) == text.size()) {
        errno = ENAMETOOLONG;
        return "";
    }
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// The last part of a path; a path that ends in its folder ("dir/") names the folder.
std::string LastPart(const std::string& path) {
    const std::string base = BaseOf(path);
    return base.empty() ? "." : base;
}

} // namespace

bool LinkMayBeFollowed(const struct stat& folder, const struct stat& link) {
    constexpr mode_t OpenToAll = S_ISVTX | S_IWOTH;
    if (link.st_uid == ::geteuid() || (folder.st_mode & OpenToAll) != OpenToAll ||
        folder.st_uid == link.st_uid)
        return true;
    return !SymlinksProtected();
}

int FindEntry(const std::string& path, bool followLinks, FolderEntry& entry) {
    int folder = OpenFolder(AT_FDCWD, FolderOf(path));
    if (folder < 0) return errno;
    std::string name = LastPart(path);
    std::string where = path;
    for (int links = 0;; ++links) {
        struct stat st;
        if (!followLinks || ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(st.st_mode))
            break;
        struct stat folderStat;
        int refused = 0;
        std::string text;
        if (links == MaxLinks)
            refused = ELOOP;
        else if (::fstat(folder, &folderStat) != 0)
            refused = errno;
        else if (!LinkMayBeFollowed(folderStat, st))
            refused = EACCES;
        else if ((text = LinkText(folder, name)).empty())
            refused = errno != 0 ? errno : ENOENT;
        const int next = refused != 0 ? -1 : OpenFolder(folder, FolderOf(text));
        if (next < 0 && refused == 0) refused = errno;
        CloseNoEintr(folder);
        if (refused != 0) return refused;
        folder = next;
        name = LastPart(text);
        where = !text.empty() && text[0] == '/' ? text : Beside(where, text);
    }
    entry.folder = folder;
    entry.name = name;
    entry.path = where;
    return 0;
}

std::string RandomNameLetters(std::size_t count) {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[MaxRandomNameLetters];
    count = std::min(count, MaxRandomNameLetters);
    if (::getrandom(bytes, count, GRND_NONBLOCK) != static_cast<ssize_t>(count)) {
        // No entropy yet (early boot): an exclusive create still keeps names apart.
        static unsigned counter = 0;
        const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<unsigned char>(seed >> (4 * i));
    }
    std::string letters;
    for (std::size_t i = 0; i < count; ++i)
        letters += Letters[bytes[i] % (sizeof Letters - 1)];
    return letters;
}

} // namespace kelva
