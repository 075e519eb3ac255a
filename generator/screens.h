// The page loop: every news page with a subject becomes one ANSI and one plain-text
// screen, each followed by the end prompt that the end mode selects.
#pragma once

#include <string>

namespace kelva {

// The three settings of the run, from lines 1 to 3 of the configuration file: "R" (the
// Return prompt), "W" (the ten-second prompt) or anything else (no prompt), and the two
// screen-file paths (empty for the standard output).
extern std::string EndMode;
extern std::string AnsiFileName;
extern std::string AsciiFileName;

// Empties the three settings.
void InitScreens();

// Reads "Kelva.txt" page by page and writes both screen files, created at the first page
// and appended to after; stops at the first empty subject or at the end of the file. The
// screen files are replaced whole at the end (the file layer's safe-replace rule); a
// screen path that names a data file, or both paths one file, is refused with 5 first.
void GenerateScreens();

} // namespace kelva
