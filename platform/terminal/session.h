// Starting the setup program's session on a given terminal; StartSession picks the
// program's own terminal. Benchmarks and tests start it on a pseudo-terminal.
#pragma once

#include <cstdio>

namespace kelva {

// Gives false when the terminal cannot be used; nothing is started then.
bool StartSessionOn(std::FILE* in, std::FILE* out);

} // namespace kelva
