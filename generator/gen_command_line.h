// The generator's command line: help, version, the board it writes for and the SAUCE
// choice. Nothing here touches a file, so that a refused line changes nothing.
#pragma once

#include "generator/gen_console.h"
#include "generator/settings.h"

#include <optional>

namespace kelva {

// Reads the command line into `choice` and `console`. Gives the exit code when the program is not
// to run (help, version, or a refusal in one line on the standard error), else nothing. -b/--board
// NAME chooses the profile; --sauce and --no-sauce write or leave out the SAUCE record whatever the
// board; of options given more than once the last counts. -q/--quiet: no banner and no "Ready !!",
// for scripts and cron.
std::optional<int> ReadGeneratorCommandLine(int argc, char* const argv[], BoardChoice& choice,
                                            ConsoleMode& console);

} // namespace kelva
