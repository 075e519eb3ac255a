// The setup program's test for a data file, before it writes a default one.
#pragma once

#include <string>

namespace kelva {

// True when the name is not empty and a file stands under it, even one that cannot be
// opened (the read after the test then fails, instead of a default file replacing it).
// Never ends the program.
bool FileExists(const std::string& name);

} // namespace kelva
