// The setup program's colours by role, in one table: what each part of its screens is
// drawn in. A colour screen and a monochrome one get the same numbers (the terminal shows
// them in grey there); only the menu's highlighted item changes, in toolkit/menu.cpp.
#pragma once

#include <cstdint>

#include "platform/base/colors.h"
#include "toolkit/screen.h"

namespace kelva {

// The console's text colour whenever the menu runs; the dialogs' values at rest are
// drawn in it, and the news editor sets it back to it when it ends.
constexpr int MenuFg = LightGreen;

// The main screen.
constexpr CellColors RuleColors{LightRed, Black};      // the rules in rows 2 and 24
constexpr CellColors BackdropColors{Blue, Black};      // full blocks over rows 3 to 23
constexpr CellColors BannerColors{White, Blue};        // the banner that spells the name
constexpr CellColors ProductLineColors{Yellow, Black}; // under the banner
constexpr CellColors HelpLineColors{LightGray, Black}; // the menu's help line, row 25

// Every window: its frame and inside, the brackets around its title, the title.
constexpr CellColors FrameColors{LightCyan, Black};
constexpr std::uint8_t DialogFrameType = 2; // double lines, no shadow
constexpr CellColors TitleColors{Yellow, Black};

// The fields: labels and values at rest on black; a field being edited in red on light
// grey.
constexpr int FieldBg = Black;
constexpr CellColors EditingColors{Red, LightGray};
constexpr int SetupLabelFg = LightRed;  // System Setup; its values are in MenuFg
constexpr int NewsLabelFg = LightGreen; // News Message Editor, and its page question
constexpr int NewsHeaderFg = LightRed;  // date, subject and line colours; the page answer
constexpr int NewsBodyFg = Yellow;      // the ten lines of text

// The Program Information window.
constexpr CellColors VersionsColors{White, Black};
constexpr CellColors BuildNoteColors{Yellow, Black};
constexpr CellColors ThanksColors{LightGreen, Black}; // the thanks and the rights notice

} // namespace kelva
