// The generator's console: its standard error, since its standard output may carry a
// screen file. On a terminal it clears, places the cursor and colours the text with ANSI
// sequences; anywhere else (a log, a pipe) it writes the same text as plain lines with
// no escape sequences. Texts are code page 437 and are shown in UTF-8.
#pragma once

#include <string_view>

namespace kelva {

// Resets the console on standard error; ANSI exactly when standard error is a terminal.
void GenConsoleInit();
// The same on a descriptor of the caller's choice, ANSI or plain as asked (for tests).
void GenConsoleInitOn(int fd, bool ansi);

// Clears the screen and homes the cursor (plain: nothing to clear).
void GenClearScreen();
// Moves the cursor (plain: a text already begun on the line is ended first).
void GenGotoXY(int column, int row);
// Sets the foreground to one of the 16 PC colours; the background stays.
void GenSetColor(int color);
void GenWrite(std::string_view text);
// GenWrite, then a line end.
void GenWriteLine(std::string_view text);
void GenDelayMs(unsigned ms);
// Leaves the terminal in its normal colours; the program's last call on the console.
void GenConsoleFinish();

} // namespace kelva
