#include "platform/terminal/key_map.h"

#include <curses.h>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace kelva {

namespace {

struct ExtendedKey {
    int key;
    std::uint8_t scanCode;
};

// The keypad's corner keys (A1, A3, C1, C3) are its Home, PgUp, End and PgDn. Some
// descriptions (xterm-mono, vt220) name the ESC[1~ and ESC[4~ of Home and End Find and
// Select.
constexpr ExtendedKey ExtendedKeys[] = {
    {KEY_UP, key::Up},         {KEY_DOWN, key::Down},  {KEY_LEFT, key::Left},
    {KEY_RIGHT, key::Right},   {KEY_HOME, key::Home},  {KEY_END, key::End},
    {KEY_PPAGE, key::PgUp},    {KEY_NPAGE, key::PgDn}, {KEY_IC, key::Ins},
    {KEY_DC, key::Del},        {KEY_A1, key::Home},    {KEY_A3, key::PgUp},
    {KEY_B2, key::Center},     {KEY_C1, key::End},     {KEY_C3, key::PgDn},
    {KEY_BTAB, key::ShiftTab}, {KEY_F(1), key::F1},    {KEY_F(2), key::F2},
    {KEY_F(3), key::F3},       {KEY_F(4), key::F4},    {KEY_F(5), key::F5},
    {KEY_F(6), key::F6},       {KEY_F(7), key::F7},    {KEY_F(8), key::F8},
    {KEY_F(9), key::F9},       {KEY_F(10), key::F10},  {KEY_F(11), key::F11},
    {KEY_F(12), key::F12},     {KEY_FIND, key::Home},  {KEY_SELECT, key::End},
};

constexpr ExtraKeySequence ExtraSequences[] = {
    // Home and End as tmux and the Linux console send them under an xterm description,
    // and as rxvt sends them.
    {"\033[1~", KEY_HOME},
    {"\033[4~", KEY_END},
    {"\033[7~", KEY_HOME},
    {"\033[8~", KEY_END},
    {"\033[H", KEY_HOME},
    {"\033[F", KEY_END},
    {"\033OH", KEY_HOME},
    {"\033OF", KEY_END},
    // Cursor keys in both keypad modes, for terminals that ignore the mode switch.
    {"\033[A", KEY_UP},
    {"\033[B", KEY_DOWN},
    {"\033[C", KEY_RIGHT},
    {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},
    {"\033OB", KEY_DOWN},
    {"\033OC", KEY_RIGHT},
    {"\033OD", KEY_LEFT},
    {"\033[2~", KEY_IC},
    {"\033[3~", KEY_DC},
    {"\033[5~", KEY_PPAGE},
    {"\033[6~", KEY_NPAGE},
    {"\033[Z", KEY_BTAB},
    // F1-F5 of PuTTY and rxvt (ESC [ n ~), of PuTTY's Linux mode and the Linux console
    // (ESC [ [ A-E), and of the VT100 keypad (ESC O P-S).
    {"\033[11~", KEY_F(1)},
    {"\033[12~", KEY_F(2)},
    {"\033[13~", KEY_F(3)},
    {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)},
    {"\033[[A", KEY_F(1)},
    {"\033[[B", KEY_F(2)},
    {"\033[[C", KEY_F(3)},
    {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},
    {"\033OP", KEY_F(1)},
    {"\033OQ", KEY_F(2)},
    {"\033OR", KEY_F(3)},
    {"\033OS", KEY_F(4)},
    // F6-F12 as xterm, PuTTY and rxvt all send them, for terminals described as VT100s.
    {"\033[17~", KEY_F(6)},
    {"\033[18~", KEY_F(7)},
    {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},
    {"\033[21~", KEY_F(10)},
    {"\033[23~", KEY_F(11)},
    {"\033[24~", KEY_F(12)},
};

std::string Extended(std::uint8_t scanCode) {
    return std::string{static_cast<char>(key::ExtendedPrefix), static_cast<char>(scanCode)};
}

} // namespace

std::string PcKeyBytes(bool isKeyCode, std::uint32_t code) {
    if (isKeyCode) {
        switch (code) {
        case KEY_BACKSPACE:
            return std::string(1, key::Backspace);
        case KEY_ENTER:
            return std::string(1, key::Enter);
        default:
            break;
        }
        for (const ExtendedKey& entry : ExtendedKeys) {
            if (static_cast<std::uint32_t>(entry.key) == code) {
                return Extended(entry.scanCode);
            }
        }
        return {};
    }
    switch (code) {
    case 0:
        // Ctrl+@ (Ctrl+2): the PC gives it as an extended key, never as a bare 0, which
        // would swallow the next key as its scan code.
        return Extended(key::CtrlAt);
    case 127:
        // What most terminals send for Backspace.
        return std::string(1, key::Backspace);
    default:
        break;
    }
    const int byte = UnicodeToCp437(static_cast<char32_t>(code));
    if (byte < 0) {
        return {};
    }
    return std::string(1, static_cast<char>(byte));
}

std::span<const ExtraKeySequence> ExtraKeySequences() {
    return ExtraSequences;
}

} // namespace kelva
