// Starting a session on a given terminal (StartSession picks the program's own terminal;
// benchmarks and tests start it on a pseudo-terminal), and what it leaves at the end.
#pragma once

#include <cstdio>

#include "platform/terminal/terminal_screen.h"

namespace kelva {

// Gives false when the terminal cannot be used, and why in `fault`; nothing is started
// then.
bool StartSessionOn(std::FILE* in, std::FILE* out, TerminalFault* fault = nullptr);

// What the terminal shows once the program ends, by EndProgram or a run error: the last
// frame as text, as a PC leaves its screen behind (the setup program's goodbye line), or
// the shell's screen as it was before the program.
enum class ScreenAtEnd { LastFrame, ShellScreen };
void SetScreenAtEnd(ScreenAtEnd atEnd);

} // namespace kelva
