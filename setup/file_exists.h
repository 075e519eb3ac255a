// The setup program's test for a data file, before it writes a default one.
#pragma once

#include <string>

namespace kelva {

// True when the name is not empty and the file can be opened for reading, or is a
// regular file that may not be read (so that it is never overwritten with a default). The test open
// is closed at once; its failure never ends the program.
bool FileExists(const std::string& name);

} // namespace kelva
