// The key wait and the one-line field editor.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/keys.h"

namespace kelva {

// FieldStatus values. On entry 0 and 1 restrict the keys (any other value lets every key
// work); on exit the status says how the field ended.
constexpr std::uint8_t StatusNoUpDown = 0;  // Up and Down do not end the field
constexpr std::uint8_t StatusNoEditing = 1; // the cursor and deleting keys are ignored
constexpr std::uint8_t StatusAllKeys = 2;   // the state at start
constexpr std::uint8_t StatusEnter = 3;
constexpr std::uint8_t StatusEsc = 4;
constexpr std::uint8_t StatusUp = 5;
constexpr std::uint8_t StatusDown = 6; // Down or Tab

extern std::uint8_t LastKey;     // a key:: code; 0 at start
extern std::uint8_t FieldStatus; // 2 at start (set by the menu initialisation)
extern bool InsertMode;          // false at start
extern bool ClockEnabled;        // true
extern std::int16_t ClockDelay;  // 120
extern void (*WaitIdleHook)();   // does nothing

// Idle-clock settings, the do-nothing waiting hook, break checking off.
void InitInput();

// Waits for a key with the idle clock running; the screen is saved before and restored
// after. Returns true for an extended key (key is then its scan code).
bool WaitKey(std::uint8_t& key);

void EditField(std::uint8_t column, std::uint8_t row, std::uint8_t width, std::uint8_t maxLength,
               std::string& text, std::uint8_t charClass, std::uint8_t& status, bool& insertMode,
               std::uint8_t editAttr);

// The characters that typing may enter for a character class (0-7; others accept none).
std::string AcceptedCharacters(std::uint8_t charClass);

} // namespace kelva
