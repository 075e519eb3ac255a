// Playing a screen file on the terminal, at the board's pace: Return where it waits for
// Return, a second where it waits a second, the caller's line speed if one is given.
// It always ends the program: at the end, when the viewer ends it, or with the run-error
// exit of a failed read.
#pragma once

#include "platform/files/dos_file.h"
#include "viewer/view_main.h"

namespace kelva {

// Reads the file to its end (or until the viewer ends it) and ends the program.
[[noreturn]] void PlayOnTerminal(DosFile& in, const ViewOptions& options);

} // namespace kelva
