// The terminal under the setup program: ncursesw on one terminal, the video grid shown
// on it cell for cell, the cursor, and the keys read from it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/terminal/color_scheme.h"

namespace kelva {

// Starts ncurses on the terminal behind `in` and `out`; `termType` null means $TERM.
// Gives false (and leaves the terminal alone) when the terminal cannot be used.
bool OpenTerminal(std::FILE* in, std::FILE* out, const char* termType);
bool TerminalOpen();
ColorScheme TerminalColors();

// Shows what changed in the video grid since the last frame, places the cursor at the
// text console's cursor in its shape, and sends it all.
void PresentFrame();
// The next frame draws every cell anew.
void RedrawEverything();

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

// The last frame as text with its colours, for what the terminal keeps after the end.
std::string ScreenTextToLeave();
// Ends ncurses and gives the terminal back as it was; does nothing when not open.
void CloseTerminal();
// Writes bytes to the terminal (outside ncurses: after CloseTerminal).
void WriteToTerminal(const std::string& bytes);

} // namespace kelva
