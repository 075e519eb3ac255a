// The key wait and the one-line field editor.
#pragma once

#include <cstdint>
#include <string>

namespace kelva {

extern std::uint8_t LastKey;     // 0 at start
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
