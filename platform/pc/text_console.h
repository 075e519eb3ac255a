// The text console of the setup program: a cursor, a current text attribute, clearing,
// and writing text at the cursor with line wrap and scrolling. It writes into the video
// grid, so whatever it prints is part of the screen the toolkit saves and restores.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelva {

// Cursor at column 1, row 1; attribute 07h; snow setting taken from the BIOS answers.
void ConsoleInit();

// Fills the screen with blanks in the current attribute and homes the cursor.
void ConsoleClear();

int ConsoleWhereX(); // 1-80
int ConsoleWhereY(); // 1-25
void ConsoleGotoXY(int column, int row);

std::uint8_t ConsoleTextAttr();
void ConsoleSetTextAttr(std::uint8_t attr);
// Sets the foreground (bits 0-3) of the current attribute; the background stays.
void ConsoleSetForeground(int fg);

// Writes at the cursor in the current attribute. Character 7 rings the bell, 13 returns
// to column 1, 10 moves one row down (scrolling at row 25), 8 steps back; every other
// byte is stored in a cell. Past column 80 the text goes on at the next row.
void ConsoleWrite(std::string_view text);
// ConsoleWrite, then a line end (CR LF).
void ConsoleWriteLine(std::string_view text);

// On exactly when no EGA/VGA answers the font query and the video mode is 0-3: a CGA in
// a text mode, whose memory must be touched only during the retrace.
bool ConsoleSnowSetting();

} // namespace kelva
