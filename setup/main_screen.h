// The setup program's fixed main screen and its help line. Nothing here fails.
#pragma once

#include <cstdint>

namespace kelva {

// The rules in rows 2 and 24, the blue field over rows 3 to 23, the banner and the
// product line. Rows 1 and 25 are left to the menu bar and the help line.
void DrawMainScreen();

// The menu's help hook: blanks columns 1 to 70 of row 25, then writes the help text of
// entry 1 to 4 there in HelpLineColors; any other entry leaves the row blank.
void ShowMenuHelp(std::uint16_t entry);

} // namespace kelva
