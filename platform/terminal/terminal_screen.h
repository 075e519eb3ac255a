// The terminal under the setup program: ncursesw on one terminal, the video grid shown
// on it cell for cell, the cursor, and the keys read from it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/terminal/color_scheme.h"

namespace kelva {

// Why a terminal could not be used.
enum class TerminalFault {
    None,
    NoTerminal,    // neither the standard files nor a controlling terminal
    UnknownType,   // TERM names no terminal description
    NoDatabase,    // there are no terminal descriptions at all
    CannotAddress, // the terminal cannot place the cursor or clear the screen
};

// Starts ncurses on the terminal behind `in` and `out`; `termType` null means $TERM.
// Gives why not (and leaves the terminal alone, nothing sent) when the terminal cannot
// be used. Colours are used where the terminal has them and NO_COLOR does not refuse
// them; otherwise the screen is monochrome.
TerminalFault OpenTerminal(std::FILE* in, std::FILE* out, const char* termType);
// The one line that tells the user what is wrong, and what to use instead.
std::string TerminalFaultMessage(const char* program, TerminalFault fault, const char* termType);
bool TerminalOpen();
ColorScheme TerminalColors();

// Shows what changed in the video grid since the last frame, places the cursor at the
// text console's cursor in its shape, and sends it all.
void PresentFrame();
// The next frame draws every cell anew.
void RedrawEverything();

// One dim line below the 80 x 25 screen, from the next frame on, where the terminal has a
// row to spare (a smaller one shows no hint); empty: none.
void SetTerminalHint(const std::string& text);

// BIOS cursor shape, shown from the next frame on.
void SetTerminalCursorShape(std::uint8_t start, std::uint8_t end);

// Waits up to `timeoutMs` (-1: no limit) for a key and gives its PC key bytes, or
// nothing when no key came or it has no PC equivalent. A resize redraws at once.
std::string ReadTerminalKey(int timeoutMs);
// The terminal went away (hang-up, end of input).
bool TerminalGone();

// Ctrl+C as the break (a SIGINT) or as key 3.
void SetTerminalBreak(bool on);

void RingTerminalBell();

// Ends ncurses and gives the terminal back as it was; does nothing when not open.
// `leaveScreen`: the last frame stays on the terminal as text with its colours, as a PC
// leaves its screen behind.
void CloseTerminal(bool leaveScreen = false);

} // namespace kelva
