// Host names for the programs' names: the case-blind look-up of the fixed names in the
// current directory, as DOS matched them, and the parts of a path the file layer needs.
// Nothing here ends the program: a look-up that finds nothing gives "" or false.
#pragma once

#include <string>
#include <string_view>

namespace kelva {

// How a name finds its file.
enum class NameLookup {
    // The programs' own fixed names (the data files' names), matched in the current
    // directory without regard to letter case, as DOS matched them.
    CaseBlind,
    // The same names as the programs' data files: only a regular file will do, and a FIFO
    // or device under the name is refused (5) without waiting on it or reading it.
    DataFile,
    // The operator's screen-file paths from the configuration, used as they stand.
    AsGiven,
};

// Whether two names are one fixed name in different letter case (ASCII letters only).
bool SameNameCaseBlind(std::string_view a, std::string_view b);

// The host name of a fixed name in the current directory, the same for every spelling of
// the name: its lower-case form when that exists, otherwise the first case-blind match in
// byte order of names, otherwise "" (no such file). Every program finds its fixed names
// through this one look-up, so that a read and the save after it meet the same file. A
// folder that cannot be searched (no descriptor left for it, say) also gives "", with its
// errno in `searchError` when asked for; 0 there means no such file.
std::string HostFileName(const std::string& fixedName, int* searchError = nullptr);

// The host file a name is read from ("" for a fixed name with no match), and the one it
// is written to: a fixed name with no match is created under its lower-case spelling.
// Both give "" and the errno in `searchError` when the folder cannot be searched.
std::string HostPathForReading(const std::string& name, NameLookup lookup,
                               int* searchError = nullptr);
std::string HostPathForWriting(const std::string& name, NameLookup lookup,
                               int* searchError = nullptr);

// Whether a file stands under a fixed name, for the test before a default file is
// written: a name that exists counts even when it cannot be opened (write-only, say, or no
// descriptor left), so that the read after the test fails instead of a default file
// taking its place. No name, a link to nothing and a folder under the name count as
// absent. Never fails, never waits (a FIFO under the name is not opened).
bool FileIsPresent(const std::string& name);

// Whether two paths name one file (the same file on disk, or for files not yet there
// the same name in the same folder).
bool SameFile(const std::string& a, const std::string& b);

// The folder of a path ("." for a bare name), its last part, and the path of `base` in
// the same folder.
std::string FolderOf(const std::string& path);
std::string BaseOf(const std::string& path);
std::string Beside(const std::string& path, const std::string& base);

} // namespace kelva
