// The generator's console: its standard error, since its standard output may carry a
// screen file. On a terminal that can clear and place the cursor it does so with the
// terminal's own sequences, and colours the text where the terminal has colours (and
// NO_COLOR does not ask otherwise); anywhere else (a log, a pipe, a terminal that cannot
// move its cursor) it writes the same text as plain lines with no escape sequences.
// Texts are code page 437 and are shown in UTF-8, or in a locale that is not UTF-8 as
// their plain ASCII stand-ins (lines as -, | and +). A quiet console shows nothing.
// Console output is not a file operation: what cannot be written is dropped, and nothing
// here ends the program.
#pragma once

#include <string_view>

namespace kelva {

// Keeps a console that cannot be written (a log past the file-size limit, a closed pipe,
// a full disk, a terminal gone) from ending the run: such writes fail and are dropped
// instead of raising SIGXFSZ or SIGPIPE. The program's first call, before the help text
// or the banner. A screen on a closed pipe then fails as a write (101).
void KeepConsoleFailuresHarmless();

enum class ConsoleMode {
    Shown, // the banner and "Ready !!"
    Quiet, // nothing: errors and warnings go to standard error on their own
};

// Resets the console on standard error, for what its terminal can do and the locale's
// character set.
void GenConsoleInit(ConsoleMode mode = ConsoleMode::Shown);
// The same on a descriptor of the caller's choice (for tests): `termType` null means
// plain lines, otherwise the terminal of that type; `colourWanted` false: no colours;
// `utf8` false: ASCII stand-ins.
void GenConsoleInitOn(int fd, const char* termType, bool colorWanted, bool utf8 = true);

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
