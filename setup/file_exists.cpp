#include "setup/file_exists.h"

#include "platform/files/dos_file.h"

#include <sys/stat.h>

namespace kelva {

bool FileExists(const std::string& name) {
    return !name.empty() && FileIsPresent(name);
}

} // namespace kelva
