// Where a path leads, taken as the kernel takes it: a descriptor of the folder that holds
// the file and the file's name in it, so that what a save checks and what it renames are
// the same entry whatever happens to the path meanwhile. Symlinks are followed only where
// the kernel would open them (fs.protected_symlinks). Nothing here ends the program: a
// failure gives its errno to the caller.
#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>

namespace kelva {

struct FolderEntry {
    int folder = -1;  // the folder's descriptor, the caller's to close
    std::string name; // the last part of the path, in that folder
    std::string path; // where the entry stands, as a path (links followed)
};

// Opens the folder of `path` (the kernel follows and checks any links on the way) and,
// with `followLinks`, follows symlinks under the last part one at a time, each only where
// LinkMayBeFollowed allows it. 0, or the errno of the failure: EACCES for a link the
// kernel would refuse, ELOOP after 40 links, ENOENT or ENOTDIR for a folder that is not
// there. The folder is open for reading where it may be, else for naming only (O_PATH).
int FindEntry(const std::string& path, bool followLinks, FolderEntry& entry);

// Whether the kernel would follow `link`, standing in `folder`, for this program: with
// fs.protected_symlinks on (and where it cannot be read), a link in a sticky folder that
// anyone may write is followed only when this program's user or the folder's owner owns
// the link.
bool LinkMayBeFollowed(const struct stat& folder, const struct stat& link);

// Letters (A-Z, a-z, 0-9) for the random part of a temporary file's name, at most
// MaxRandomNameLetters of them.
constexpr std::size_t MaxRandomNameLetters = 16;
std::string RandomNameLetters(std::size_t count);

} // namespace kelva
