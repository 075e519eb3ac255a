// The setup program's test for a data file, before it writes a default one.
#pragma once

#include <string>

namespace kelva {

// True when the name is not empty and the file can be opened for reading. The test open
// is closed at once; its failure is the answer false and never ends the program.
bool FileExists(const std::string& name);

} // namespace kelva
