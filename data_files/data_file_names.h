// The names of the two data files and the news file's copy, in each spelling the programs
// use. All of them are found without regard to letter case (host_names.h), so every
// spelling meets the same file; the spelling is still the one a run-error line names
// ("Runtime error 2 at open Kelva.Cfg."), and each call keeps the spelling its line has
// always shown, so that scripts and sysops who match those lines keep working. Constants
// only: nothing here fails. Here, above the file layer, because only the data files and the
// programs name them; the file layer takes every name as its caller spells it.
#pragma once

#include "platform/base/run_error.h"

namespace kelva {

// The configuration file as the setup program creates and saves it, and as the viewer
// reads it for its screen-file paths; the spelling the manuals and help texts give.
inline constexpr const char* ConfigFileName = "kelva.cfg";
// The configuration file as the setup program loads it for the System window.
inline constexpr const char* ConfigNameSetupReads = "Kelva.cfg";
// The configuration file as the generator reads its settings, and as it looks for it
// when it refuses a screen path that names it.
inline constexpr const char* ConfigNameGeneratorReads = "Kelva.Cfg";

// The news file as every program opens, creates and saves it, apart from the one read
// below.
inline constexpr const char* NewsFileName = "Kelva.txt";
// The news file as a page save reads it to copy the pages around the new one.
inline constexpr const char* NewsNameSaveReads = "KELVA.TXT";
// The page save's copy of the news file, written first and left on disk.
inline constexpr const char* NewsCopyName = "KELVA1.TXT";

// What the sysop does about a missing data file, by the name it would be created under:
// the setup program makes both.
inline constexpr MissingFileHint MissingDataFileHints[] = {
    {"kelva.cfg", "run kelvarineconfig in this folder first"},
    {"kelva.txt", "run kelvarineconfig in this folder first (its Edit makes the news file)"},
};

} // namespace kelva
