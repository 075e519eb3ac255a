// The key wait and the one-line field editor.
#pragma once

#include <cstdint>
#include <string>

namespace kelva {

// Key codes as the logic sees them: a plain key's character code, an extended key's
// scan code.
namespace key {
constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t Tab = 9;
constexpr std::uint8_t Enter = 13;
constexpr std::uint8_t Esc = 27;
constexpr std::uint8_t F3 = 61;
constexpr std::uint8_t Home = 71;
constexpr std::uint8_t Up = 72;
constexpr std::uint8_t PgUp = 73;
constexpr std::uint8_t Left = 75;
constexpr std::uint8_t Right = 77;
constexpr std::uint8_t End = 79;
constexpr std::uint8_t Down = 80;
constexpr std::uint8_t PgDn = 81;
constexpr std::uint8_t Ins = 82;
constexpr std::uint8_t Del = 83;
} // namespace key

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
