// The page loop: every news page with a subject becomes one ANSI and one plain-text
// screen, each followed by the end prompt that the end mode selects.
#pragma once

#include "generator/settings.h"

namespace kelva {

// Reads "Kelva.txt" page by page and writes both screen files, created at the first page
// and appended to after; stops at the first empty subject or at the end of the file. The
// screen files are replaced whole at the end (the file layer's safe-replace rule); a
// screen path that names a data file, or both paths one file, is refused with 5 first.
// A failed file operation ends the program (the run-error exit).
void GenerateScreens(const GeneratorSettings& settings);

} // namespace kelva
