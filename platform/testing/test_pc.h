// Controls of the test back end, for unit tests: scripted keys, a clock the test sets,
// BIOS answers, a model of the CGA status port, a memory budget, and records of bells
// and cursor shapes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/keys.h"
#include "platform/pc/pc.h"

namespace kelva::testpc {

// Thrown by EndProgram: the program ended with this code.
struct ProgramEnded {
    int code;
};
// Thrown by KeyPressed or ReadKey when the key script is used up, so that a test that
// leaves a dialog waiting fails instead of hanging.
struct KeysExhausted {};

// Back to the defaults: mode 3, EGA present, clock 12:00:00.00 standing still, no keys,
// unlimited memory, the random source reseeded, all counters and records cleared. Also
// clears the video grid and resets the text console.
void Reset();

void SetVideoMode(std::uint8_t mode);
void SetEgaPresent(bool present);

// One step of a key script: typed text (each byte one plain key), or one extended key.
struct Key {
    std::string text;
    bool extended = false;
    std::uint8_t scanCode = 0;
};
inline Key Text(std::string text) {
    return Key{std::move(text)};
}
inline Key Plain(std::uint8_t code) { // e.g. Plain(key::Enter)
    return Key{std::string(1, static_cast<char>(code))};
}
inline Key Extended(std::uint8_t scanCode) { // e.g. Extended(key::F5)
    return Key{"", true, scanCode};
}
// Every key of the vocabulary as a script step, for scripts such as {Down, Text("7"), Enter}.
namespace keys {
inline const Key Backspace = Plain(key::Backspace), Tab = Plain(key::Tab),
                 Enter = Plain(key::Enter), Esc = Plain(key::Esc);
inline const Key CtrlAt = Extended(key::CtrlAt), ShiftTab = Extended(key::ShiftTab),
                 F1 = Extended(key::F1), F2 = Extended(key::F2), F3 = Extended(key::F3),
                 F4 = Extended(key::F4), F5 = Extended(key::F5), F6 = Extended(key::F6),
                 F7 = Extended(key::F7), F8 = Extended(key::F8), F9 = Extended(key::F9),
                 F10 = Extended(key::F10), F11 = Extended(key::F11), F12 = Extended(key::F12),
                 Home = Extended(key::Home), Up = Extended(key::Up), PgUp = Extended(key::PgUp),
                 Left = Extended(key::Left), Center = Extended(key::Center),
                 Right = Extended(key::Right), End = Extended(key::End), Down = Extended(key::Down),
                 PgDn = Extended(key::PgDn), Ins = Extended(key::Ins), Del = Extended(key::Del);
// Alt with a letter or a digit.
inline Key Alt(char c) {
    return Extended(key::AltScanCode(c));
}
} // namespace keys
std::vector<Key> Repeat(const Key& key, int times);
std::vector<Key> Join(std::initializer_list<std::vector<Key>> parts);

// Appends a key script. Each key of it (each typed byte, each extended key) is only seen
// after `afterPolls` more calls of KeyPressed have answered false.
void QueueScript(const std::vector<Key>& script, long afterPolls = 0);
std::size_t KeysLeft();

void SetClock(TimeOfDay time);
// Each KeyPressed call that answers false moves the clock on by this many hundredths.
void SetClockStepPerPoll(int hundredths);
// KeyPolls counts the calls of KeyPressed and KeyPressedWithin; KeyWaits holds the
// milliseconds of each KeyPressedWithin that answered false (slept its whole wait).
long KeyPolls();
const std::vector<unsigned>& KeyWaits();

long PortReads();
// Status register values returned in turn, cycling; default {0x00, 0x01, 0x09, 0x08}.
void SetStatusSequence(std::vector<std::uint8_t> values);
long InterruptsDisabled();
// True between a DisableInterrupts and the next EnableInterrupts.
bool InterruptsOff();

// Blocks beyond this many bytes in use are refused.
void SetMemoryBudget(std::size_t bytes);
std::size_t MemoryInUse();

int Bells();
const std::vector<std::pair<std::uint8_t, std::uint8_t>>& CursorShapes();
bool BreakCheck();
// The sum of all DelayMs calls; each also moves the clock on by ms / 10 hundredths.
unsigned long DelayedMs();

} // namespace kelva::testpc
