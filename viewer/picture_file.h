// Writing one picture file (a PNG) into the picture folder: the bytes go into a new file
// of the viewer's own, made there under a hidden name, and that file is renamed over the
// picture's name once it is whole. Whatever stood under the name (an older picture, a
// link planted there, a FIFO) is replaced by the rename, never written through, opened or
// waited on; a picture that cannot be written whole (a full disk) leaves nothing behind.
// A failure ends the program through the run-error exit, as a file operation does.
#pragma once

#include <string>
#include <string_view>

namespace kelva {

void WritePictureFile(const std::string& path, std::string_view bytes);

} // namespace kelva
