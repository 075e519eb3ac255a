// The sixteen colours of the PC's text modes, by their numbers, and their order in ANSI's
// numbering. In a cell's attribute the foreground takes any of them and the background
// the first eight (bit 7 is the blink).
#pragma once

namespace kelva {

enum Color : int {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGray = 7,
    DarkGray = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};

// ANSI (and curses) number the eight base colours red, green, yellow first; the PC
// numbers them blue, green, cyan. The two orders differ by the red and blue bits, so the
// one swap turns either into the other; the intensity bit stays where it is.
constexpr int AnsiColorOfPc(int pcColor) {
    return ((pcColor & 1) << 2) | (pcColor & 2) | ((pcColor & 4) >> 2) | (pcColor & 8);
}
constexpr int PcColorOfAnsi(int ansiColor) {
    return AnsiColorOfPc(ansiColor);
}

} // namespace kelva
