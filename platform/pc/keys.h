// The key codes as ReadKey hands them on and the logic compares them. A plain key is its
// code page 437 character code; an extended key comes as 0 and then its scan code, and
// the logic keeps only the scan code (with a flag saying the key was extended). So a
// name below is a character code or a scan code, as its section says.
#pragma once

#include <cstdint>

namespace kelva::key {

// Plain keys: character codes.
constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t Tab = 9;
constexpr std::uint8_t Enter = 13;
constexpr std::uint8_t Esc = 27;

// The byte before an extended key's scan code.
constexpr std::uint8_t ExtendedPrefix = 0;

// Extended keys: scan codes.
constexpr std::uint8_t CtrlAt = 3; // Ctrl+@ (Ctrl+2), which the PC never gives as a bare 0
constexpr std::uint8_t ShiftTab = 15;
constexpr std::uint8_t F1 = 59;
constexpr std::uint8_t F2 = 60;
constexpr std::uint8_t F3 = 61;
constexpr std::uint8_t F4 = 62;
constexpr std::uint8_t F5 = 63;
constexpr std::uint8_t F6 = 64;
constexpr std::uint8_t F7 = 65;
constexpr std::uint8_t F8 = 66;
constexpr std::uint8_t F9 = 67;
constexpr std::uint8_t F10 = 68;
constexpr std::uint8_t Home = 71;
constexpr std::uint8_t Up = 72;
constexpr std::uint8_t PgUp = 73;
constexpr std::uint8_t Left = 75;
constexpr std::uint8_t Center = 76; // the keypad's 5 with Num Lock off
constexpr std::uint8_t Right = 77;
constexpr std::uint8_t End = 79;
constexpr std::uint8_t Down = 80;
constexpr std::uint8_t PgDn = 81;
constexpr std::uint8_t Ins = 82;
constexpr std::uint8_t Del = 83;
constexpr std::uint8_t F11 = 133;
constexpr std::uint8_t F12 = 134;

// The scan code of Alt with a letter (either case) or a digit, 0 for any other character.
// Alt+letter gives the letter key's own scan code, which follows the rows of the
// keyboard; Alt+digit has codes of its own, 120 for Alt+1 to 129 for Alt+0.
constexpr std::uint8_t AltScanCode(char c) {
    constexpr const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    constexpr std::uint8_t firstCodes[] = {16, 30, 44};
    if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
    if (c == '0') return 129;
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    for (int row = 0; row < 3; ++row)
        for (int i = 0; rows[row][i] != '\0'; ++i)
            if (rows[row][i] == upper) return static_cast<std::uint8_t>(firstCodes[row] + i);
    return 0;
}

} // namespace kelva::key
