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

// Escape sequences that terminfo lacks for common terminals, bound to their KEY_* codes
// with define_key where the terminal description leaves them free.
struct ExtraKeySequence {
    const char* sequence;
    int key;
};
std::span<const ExtraKeySequence> ExtraKeySequences();

} // namespace kelva
