// Starting the setup program's session on a given terminal; StartSession picks the
// program's own terminal. Benchmarks and tests start it on a pseudo-terminal.
#pragma once

#include <cstdio>

#include "platform/terminal/terminal_screen.h"

namespace kelva {

// Gives false when the terminal cannot be used, and why in `fault`; nothing is started
// then.
bool StartSessionOn(std::FILE* in, std::FILE* out, TerminalFault* fault = nullptr);

} // namespace kelva
