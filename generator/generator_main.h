// The generator's run: banner, the three settings, the screens, "Ready !!".
#pragma once

#include <string>
#include <string_view>

namespace kelva {

// The maker's notice in the console banner; its length keeps the banner 79 columns wide.
constexpr std::string_view ConsoleNotice = "(c) 2026 by the Kelvarine team";
static_assert(ConsoleNotice.size() == 30);

// Exactly "r" becomes "R" and exactly "w" becomes "W"; every other value stays.
std::string FoldEndMode(const std::string& endMode);

// Reads lines 1 to 3 of "Kelva.Cfg" into EndMode (folded), AnsiFileName, AsciiFileName.
void ReadSettings();

// The whole program: the exit code of a complete run (0). A failed file operation ends
// the program before it returns.
int GeneratorMain();

} // namespace kelva
