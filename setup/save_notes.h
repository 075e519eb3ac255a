// The lines the setup program's saves leave for the sysop: a data file written in place
// (no safety against a power cut during the save) is told in one line on the standard
// error once the program has given the terminal back, at its exit. Nothing here fails.
#pragma once

#include <string>
#include <vector>

namespace kelva {

// Collects the file layer's in-place notices from now on and prints them at exit.
void CollectSaveNotes();

// The lines collected so far, each once, as they will be printed.
const std::vector<std::string>& SaveNotes();

} // namespace kelva
