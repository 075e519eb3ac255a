// The generator's run: banner, the settings, the screens, "Ready !!".
//
// Errors: a failed file operation anywhere in the run ends the program with the
// run-error exit (its number and where), after the console is put back in its normal
// colours; nothing comes back to the caller. The page writers cannot fail, and the
// console drops what it cannot write.
#pragma once

#include "generator/gen_console.h"
#include "generator/settings.h"

#include <string_view>

namespace kelva {

// The maker's notice in the console banner; its length keeps the banner 79 columns wide.
constexpr std::string_view ConsoleNotice = "(c) 2026 by the Kelvarine team";
static_assert(ConsoleNotice.size() == 30);

// The whole program: the exit code of a complete run (0).
int GeneratorMain(const BoardChoice& choice = {}, ConsoleMode console = ConsoleMode::Shown);

} // namespace kelva
