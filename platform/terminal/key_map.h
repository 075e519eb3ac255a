// How the terminal's keys become PC key bytes. Pure functions, so that the mapping can
// be checked without a terminal.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kelva {

// The PC key bytes of one key read with get_wch: `isKeyCode` when get_wch answered
// KEY_CODE_YES (then `code` is a KEY_* value), otherwise `code` is the typed character.
// A plain key gives its code page 437 byte, an extended key 0 and its scan code; a key
// with no PC equivalent gives nothing.
std::string PcKeyBytes(bool isKeyCode, std::uint32_t code);

// What the terminal gives the key decoder: one byte of input, a key that ncurses has
// already made of a known sequence (a KEY_* value), a character that the terminal side
// decoded from a locale that is not UTF-8, or the end of the Esc delay with nothing more.
enum class InputKind { Byte, Key, Character, Quiet };
struct TerminalInput {
    InputKind kind;
    std::uint32_t value = 0;
};

// The decoder between the terminal's input and the PC's keys. Text is text and keys are
// keys: Esc then a letter or digit at once is that Alt key (the PC's extended Alt code),
// Esc then anything else is dropped with it, control sequences the program does not
// know (mouse and focus reports, paste markers) are read to their end and dropped, so
// are the strings terminals answer in (OSC, DCS, APC, PM: to ST, BEL or a pause; an
// Esc P with nothing after it is still Alt+Shift+P), and a character whose code page
// 437 code is an editing key's (Esc, Enter, Backspace, Tab) is dropped rather than
// acting as that key. UTF-8 is decoded here, so that an invalid byte is dropped alone.
enum class DecodeState {
    Ground,
    Utf8,
    Esc,
    Csi,
    Ss3,
    DcsStart,
    ControlString,
    ControlStringEsc,
    MouseBytes
};
struct KeyDecoder {
    DecodeState state = DecodeState::Ground;
    bool dropping = false;       // what is being collected is dropped at its end
    std::uint32_t codePoint = 0; // UTF-8: the bits so far
    int bytesLeft = 0;           // UTF-8 continuation bytes, or mouse report bytes, to come
    std::uint8_t lowest = 0x80;  // the range the next UTF-8 continuation byte must be in
    std::uint8_t highest = 0xBF;
    int length = 0;          // bytes of the sequence so far
    bool parameters = false; // a CSI or SS3 sequence has had parameter bytes
};

// Feeds one input to the decoder and appends the PC key bytes it completes to `keys`.
void DecodeTerminalInput(KeyDecoder& decoder, TerminalInput input, std::string& keys);
// True while the decoder holds the start of a sequence or a character: the terminal side
// then waits for more at most the Esc delay (`EscWaitMs`) and feeds Quiet if none came.
bool DecoderWaiting(const KeyDecoder& decoder);
// How long to wait for the rest; after a lone Esc ncurses has waited out the Esc delay
// already, so what belongs to it is there at once or not at all.
int EscWaitMs(const KeyDecoder& decoder, int escDelayMs);

// Escape sequences that terminfo lacks for common terminals, bound to their KEY_* codes
// with define_key where the terminal description leaves them free.
struct ExtraKeySequence {
    const char* sequence;
    int key;
};
std::span<const ExtraKeySequence> ExtraKeySequences();

} // namespace kelva
