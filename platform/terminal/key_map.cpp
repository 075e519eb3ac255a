#include "platform/terminal/key_map.h"

#include <curses.h>

#include "platform/base/cp437.h"
#include "platform/pc/keys.h"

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

namespace {

// Longer than any sequence a terminal sends as input; past it the rest is typing.
constexpr int LongestSequence = 64;
constexpr int LongestString = 512;

// The codes that the menu and the fields take as keys of their own, which no typed
// glyph may stand for (0 would read the next key as a scan code).
bool IsEditingKeyCode(int code) {
    return code == key::ExtendedPrefix || code == key::Backspace || code == key::Tab ||
           code == key::Enter || code == key::Esc;
}

void Reset(KeyDecoder& decoder) {
    decoder = KeyDecoder{};
}

void Alt(std::uint8_t scanCode, std::string& keys) {
    keys += Extended(scanCode);
}

// A whole character beyond ASCII: its code page 437 code, unless it has none or its code
// is an editing key's.
void TypeCharacter(KeyDecoder& decoder, char32_t ch, std::string& keys) {
    const bool drop = decoder.dropping;
    Reset(decoder);
    const int byte = UnicodeToCp437(ch);
    if (drop || byte < 0 || IsEditingKeyCode(byte)) {
        return;
    }
    keys.push_back(static_cast<char>(byte));
}

// The first byte of a UTF-8 character: how many follow and what the first of them may
// be (no overlong forms, no surrogates, nothing past U+10FFFF).
bool StartCharacter(KeyDecoder& decoder, std::uint8_t byte) {
    struct Lead {
        std::uint8_t first, last, bits;
        int follow;
        std::uint8_t lowest, highest;
    };
    static constexpr Lead Leads[] = {
        {0xC2, 0xDF, 0x1F, 1, 0x80, 0xBF}, {0xE0, 0xE0, 0x0F, 2, 0xA0, 0xBF},
        {0xE1, 0xEC, 0x0F, 2, 0x80, 0xBF}, {0xED, 0xED, 0x0F, 2, 0x80, 0x9F},
        {0xEE, 0xEF, 0x0F, 2, 0x80, 0xBF}, {0xF0, 0xF0, 0x07, 3, 0x90, 0xBF},
        {0xF1, 0xF3, 0x07, 3, 0x80, 0xBF}, {0xF4, 0xF4, 0x07, 3, 0x80, 0x8F},
    };
    for (const Lead& lead : Leads) {
        if (byte >= lead.first && byte <= lead.last) {
            decoder.state = DecodeState::Utf8;
            decoder.codePoint = byte & lead.bits;
            decoder.bytesLeft = lead.follow;
            decoder.lowest = lead.lowest;
            decoder.highest = lead.highest;
            return true;
        }
    }
    return false;
}

void Ground(KeyDecoder& decoder, TerminalInput input, std::string& keys) {
    switch (input.kind) {
    case InputKind::Key:
        keys += PcKeyBytes(true, input.value);
        return;
    case InputKind::Character:
        TypeCharacter(decoder, static_cast<char32_t>(input.value), keys);
        return;
    case InputKind::Quiet:
        return;
    case InputKind::Byte:
        break;
    }
    const std::uint8_t byte = static_cast<std::uint8_t>(input.value);
    if (byte == key::Esc) {
        decoder.state = DecodeState::Esc;
    } else if (byte < 0x80) {
        keys += PcKeyBytes(false, byte);
    } else {
        // A byte that cannot start a character is dropped alone.
        StartCharacter(decoder, byte);
    }
}

bool IsByte(TerminalInput input) {
    return input.kind == InputKind::Byte;
}

bool InRange(TerminalInput input, std::uint32_t low, std::uint32_t high) {
    return IsByte(input) && input.value >= low && input.value <= high;
}

// What an Esc is followed by.
void AfterEsc(KeyDecoder& decoder, TerminalInput input, std::string& keys) {
    const bool drop = decoder.dropping;
    if (input.kind == InputKind::Quiet) {
        Reset(decoder);
        if (!drop) {
            keys += static_cast<char>(key::Esc);
        }
        return;
    }
    if (!IsByte(input)) {
        Reset(decoder); // Alt with an extended key or with a character beyond ASCII
        return;
    }
    const char byte = static_cast<char>(input.value);
    if (byte == 'O') {
        // Alt+Shift+O, or the start of a keypad sequence.
        Reset(decoder);
        decoder.state = DecodeState::Ss3;
        decoder.dropping = drop;
    } else if (byte == 'P') {
        // Alt+Shift+P, or the start of a device control string (a terminal's answer).
        Reset(decoder);
        decoder.state = DecodeState::DcsStart;
        decoder.dropping = drop;
    } else if (key::AltScanCode(byte) != 0) {
        Reset(decoder);
        if (!drop) {
            Alt(key::AltScanCode(byte), keys);
        }
    } else if (byte == '[') {
        Reset(decoder);
        decoder.state = DecodeState::Csi;
    } else if (byte == ']' || byte == '_' || byte == '^') {
        // An operating system command, application program command or privacy message:
        // a string dropped whole.
        Reset(decoder);
        decoder.state = DecodeState::ControlString;
    } else if (input.value == key::Esc) {
        // Esc Esc: whatever the second one begins goes with it.
        decoder.dropping = true;
    } else {
        Reset(decoder);
        if (StartCharacter(decoder, static_cast<std::uint8_t>(byte))) {
            decoder.dropping = true; // Alt with a letter beyond ASCII, dropped whole
        }
    }
}

// A byte of a control string: it ends at BEL, at ST (Esc \, taken in the next state),
// at a key or a pause (a string cut short), or once too long; all of it is dropped.
void InControlString(KeyDecoder& decoder, TerminalInput input) {
    if (InRange(input, 0x07, 0x07) || !IsByte(input) || ++decoder.length >= LongestString) {
        Reset(decoder);
    } else if (input.value == key::Esc) {
        decoder.state = DecodeState::ControlStringEsc;
    }
}

// What follows Esc P: bytes at once make it a device control string, dropped whole like
// the other strings; nothing more, or a key, makes it Alt+Shift+P.
void AfterEscP(KeyDecoder& decoder, TerminalInput input, std::string& keys) {
    if (IsByte(input)) {
        decoder.state = DecodeState::ControlString;
        InControlString(decoder, input);
        return;
    }
    const bool drop = decoder.dropping;
    Reset(decoder);
    if (!drop) {
        Alt(key::AltScanCode('P'), keys);
    }
    Ground(decoder, input, keys);
}

} // namespace

void DecodeTerminalInput(KeyDecoder& decoder, TerminalInput input, std::string& keys) {
    switch (decoder.state) {
    case DecodeState::Ground:
        Ground(decoder, input, keys);
        return;
    case DecodeState::Utf8:
        if (InRange(input, decoder.lowest, decoder.highest)) {
            decoder.codePoint = decoder.codePoint << 6 | (input.value & 0x3F);
            decoder.lowest = 0x80;
            decoder.highest = 0xBF;
            if (--decoder.bytesLeft == 0) {
                TypeCharacter(decoder, static_cast<char32_t>(decoder.codePoint), keys);
            }
            return;
        }
        // The character broke off: what came of it is dropped, the input stands.
        Reset(decoder);
        Ground(decoder, input, keys);
        return;
    case DecodeState::Esc:
        AfterEsc(decoder, input, keys);
        return;
    case DecodeState::Csi:
    case DecodeState::Ss3: {
        const bool csi = decoder.state == DecodeState::Csi;
        if (InRange(input, 0x20, 0x3F) && ++decoder.length < LongestSequence &&
            (csi || input.value >= 0x30)) {
            decoder.parameters = true;
            return;
        }
        if (InRange(input, 0x40, 0x7E)) {
            // The end of a sequence the terminal did not name: dropped whole. A mouse
            // report in the old form carries three bytes of its own after its M.
            const bool mouse = csi && input.value == 'M' && !decoder.parameters;
            Reset(decoder);
            if (mouse) {
                decoder.state = DecodeState::MouseBytes;
                decoder.bytesLeft = 3;
            }
            return;
        }
        const bool altO = !csi && !decoder.parameters && !decoder.dropping;
        Reset(decoder);
        if (altO) {
            Alt(key::AltScanCode('O'), keys);
        }
        Ground(decoder, input, keys);
        return;
    }
    case DecodeState::DcsStart:
        AfterEscP(decoder, input, keys);
        return;
    case DecodeState::ControlString:
        InControlString(decoder, input);
        return;
    case DecodeState::ControlStringEsc:
        Reset(decoder);
        if (!InRange(input, '\\', '\\')) {
            // Not the string's end but a new Esc.
            decoder.state = DecodeState::Esc;
            AfterEsc(decoder, input, keys);
        }
        return;
    case DecodeState::MouseBytes:
        if (IsByte(input) && --decoder.bytesLeft > 0) {
            return;
        }
        const bool taken = IsByte(input);
        Reset(decoder);
        if (!taken) {
            Ground(decoder, input, keys);
        }
        return;
    }
}

bool DecoderWaiting(const KeyDecoder& decoder) {
    return decoder.state != DecodeState::Ground;
}

int EscWaitMs(const KeyDecoder& decoder, int escDelayMs) {
    return decoder.state == DecodeState::Esc ? 0 : escDelayMs;
}

std::span<const ExtraKeySequence> ExtraKeySequences() {
    return ExtraSequences;
}

} // namespace kelva
