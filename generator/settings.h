// The generator's settings: lines 1 to 5 of the configuration file, read once at the
// start of a run, and the board the command line chose. A file that cannot be read ends
// the program (the run-error exit).
#pragma once

#include "screens/board_profile.h"

#include <optional>
#include <string>

namespace kelva {

// What follows every page: the Return prompt, the ten-second prompt, or nothing.
enum class EndMode { ReturnPrompt, WaitPrompt, None };

// What the command line chose: the board profile, and whether a SAUCE record follows the
// screens (none given: as the board's profile says).
struct BoardChoice {
    const BoardProfile* board = &DefaultBoard;
    std::optional<bool> sauce;
};

struct GeneratorSettings {
    EndMode endMode = EndMode::None;
    std::string ansiFileName;  // empty: the standard output
    std::string asciiFileName; // empty: the standard output
    std::string sysopName;     // line 4: the SAUCE author
    std::string boardName;     // line 5: the SAUCE title and group
    const BoardProfile* board = &DefaultBoard;
    bool sauce = false; // byte 26 and a SAUCE record after each screen file
};

// Line 1 as the end mode: "R" or "r" the Return prompt, "W" or "w" the ten-second
// prompt; any other text (blanks around a letter included) no prompt.
EndMode EndModeOf(const std::string& line);

// Reads lines 1 to 5 of "Kelva.Cfg" and takes the board from `choice`.
GeneratorSettings ReadSettings(const BoardChoice& choice = {});

} // namespace kelva
