// Writing a whole file that is easily made again (the viewer's pictures): the bytes go
// into a new file made beside the name under a hidden name, and that file is renamed over
// the name once it is whole and synced. Whatever stood under the name (an older file, a
// link planted there, a FIFO) is replaced by the rename, never written through, opened or
// waited on; a file that cannot be written whole (a full disk) leaves nothing behind.
// A failure ends the program through the run-error exit, as a file operation does.
#pragma once

#include <string>
#include <string_view>

namespace kelva {

// `path` is used as given.
void ReplaceWhole(const std::string& path, std::string_view bytes);

} // namespace kelva
