#include "setup/file_exists.h"

#include "platform/files/dos_file.h"

#include <sys/stat.h>

namespace kelva {

bool FileExists(const std::string& name) {
    if (name.empty()) return false;
    if (FileCanBeOpened(name)) return true;
    // A file the program may not read is still there: taken for missing, it would be
    // overwritten with the defaults. Its read then fails with the reason. A link to a file
    // not made yet counts as missing, so that the default is made through it; what is no
    // regular file is refused as before.
    const std::string host = HostFileName(name);
    struct stat st;
    return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace kelva
