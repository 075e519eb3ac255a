// The generator's settings: lines 1 to 3 of the configuration file, read once at the
// start of a run. A file that cannot be read ends the program (the run-error exit).
#pragma once

#include <string>

namespace kelva {

// What follows every page: the Return prompt, the ten-second prompt, or nothing.
enum class EndMode { ReturnPrompt, WaitPrompt, None };

struct GeneratorSettings {
    EndMode endMode = EndMode::None;
    std::string ansiFileName;  // empty: the standard output
    std::string asciiFileName; // empty: the standard output
};

// Line 1 as the end mode: "R" or "r" the Return prompt, "W" or "w" the ten-second
// prompt; any other text (blanks around a letter included) no prompt.
EndMode EndModeOf(const std::string& line);

// Reads lines 1 to 3 of "Kelva.Cfg".
GeneratorSettings ReadSettings();

} // namespace kelva
