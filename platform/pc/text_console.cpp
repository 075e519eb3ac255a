#include "platform/pc/text_console.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/pc.h"
#include "platform/pc/video_grid.h"

namespace kelva {

namespace {

struct ConsoleState {
    int column = 1;
    int row = 1;
    std::uint8_t attr = 0x07;
    bool snow = false;
};
ConsoleState Console;

constexpr std::uint8_t Bell = 7;
constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t LineFeed = 10;
constexpr std::uint8_t CarriageReturn = 13;

void BlankCells(int offset, int count) {
    for (int cell = 0; cell < count; ++cell) {
        VideoGrid[offset + cell * 2] = ' ';
        VideoGrid[offset + cell * 2 + 1] = Console.attr;
    }
}

// The screen moves up one row; the new bottom row is blank in the current attribute.
void ScrollUp() {
    constexpr int rowBytes = ScreenColumns * 2;
    std::memmove(VideoGrid, VideoGrid + rowBytes, ScreenBytes - rowBytes);
    BlankCells(CellOffset(1, ScreenRows), ScreenColumns);
}

void NextRow() {
    if (Console.row == ScreenRows)
        ScrollUp();
    else
        ++Console.row;
}

void StoreCell(std::uint8_t ch) {
    const int offset = CellOffset(Console.column, Console.row);
    VideoGrid[offset] = ch;
    VideoGrid[offset + 1] = Console.attr;
    if (Console.column == ScreenColumns) {
        Console.column = 1;
        NextRow();
    } else {
        ++Console.column;
    }
}

} // namespace

void ConsoleInit() {
    Console = ConsoleState{};
    Console.snow = BiosFontInfoRows() == 0 && BiosVideoMode() <= 3;
}

void ConsoleClear() {
    BlankCells(0, ScreenColumns * ScreenRows);
    Console.column = 1;
    Console.row = 1;
}

int ConsoleWhereX() {
    return Console.column;
}
int ConsoleWhereY() {
    return Console.row;
}

// A position off the screen is ignored, as the console's own cursor call does.
void ConsoleGotoXY(int column, int row) {
    if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
    Console.column = column;
    Console.row = row;
}

std::uint8_t ConsoleTextAttr() {
    return Console.attr;
}
void ConsoleSetTextAttr(std::uint8_t attr) {
    Console.attr = attr;
}

void ConsoleSetForeground(int fg) {
    Console.attr = static_cast<std::uint8_t>((Console.attr & 0xF0) | (fg & 0x0F));
}

void ConsoleWrite(std::string_view text) {
    for (const char c : text) {
        const auto ch = static_cast<std::uint8_t>(c);
        switch (ch) {
        case Bell:
            SoundBell();
            break;
        case CarriageReturn:
            Console.column = 1;
            break;
        case LineFeed:
            NextRow();
            break;
        case Backspace:
            Console.column = std::max(1, Console.column - 1);
            break;
        default:
            StoreCell(ch);
        }
    }
}

void ConsoleWriteLine(std::string_view text) {
    ConsoleWrite(text);
    ConsoleWrite("\r\n");
}

bool ConsoleSnowSetting() {
    return Console.snow;
}

} // namespace kelva
