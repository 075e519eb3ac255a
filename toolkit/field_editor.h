// The one-line field editor, and the input state that the dialogs carry from one field to
// the next. The key wait under it is toolkit/key_wait.h. Nothing here fails: there are
// no errors to return and none that end the program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/keys.h"
#include "toolkit/key_wait.h"

namespace kelva {

// Field statuses. On entry 0 and 1 restrict the keys (any other value lets every key
// work); on exit the status says how the field ended.
constexpr std::uint8_t StatusNoUpDown = 0;  // Up and Down do not end the field
constexpr std::uint8_t StatusNoEditing = 1; // the cursor and deleting keys are ignored
constexpr std::uint8_t StatusAllKeys = 2;   // the state at start
constexpr std::uint8_t StatusEnter = 3;
constexpr std::uint8_t StatusEsc = 4;
constexpr std::uint8_t StatusUp = 5;
constexpr std::uint8_t StatusDown = 6; // Down or Tab

// How a field was left: the status (3 Enter, 4 Esc, 5 Up, 6 Down or Tab; Enter and Esc
// leave a status of 0 at 0) and the key that ended it (13, 27, 72, 80 or 9).
struct FieldEnd {
    std::uint8_t status = StatusAllKeys;
    std::uint8_t key = 0;
};

// What the dialogs share between fields and between dialogs: one instance for the
// program, reset by InitInput (and FieldStatus and InsertMode again by InitMenu).
struct FieldInput {
    std::uint8_t LastKey = 0;                 // the key that ended the last field
    std::uint8_t FieldStatus = StatusAllKeys; // the status the last field ended with
    bool InsertMode = false;                  // chosen with Ins, kept until Ins again
};
extern FieldInput Input;

// The key wait's settings (InitKeyWait) and the input state above.
void InitInput();

// Edits `text` in the field; `status` restricts the keys as above. Ins toggles
// `insertMode`; `text` gets the edit unless the field is left with Esc.
FieldEnd EditField(std::uint8_t column, std::uint8_t row, std::uint8_t width,
                   std::uint8_t maxLength, std::string& text, std::uint8_t charClass,
                   std::uint8_t status, bool& insertMode, std::uint8_t editAttr);

// EditField on the shared state: its status and insert mode go in, its end comes back
// into Input (FieldStatus and LastKey) and is returned.
FieldEnd EditInputField(std::uint8_t column, std::uint8_t row, std::uint8_t width,
                        std::uint8_t maxLength, std::string& text, std::uint8_t charClass,
                        FieldInput& input, std::uint8_t editAttr);

// The characters that typing may enter for a character class (0-7; others accept none).
std::string AcceptedCharacters(std::uint8_t charClass);

} // namespace kelva
