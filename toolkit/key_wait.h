// The key wait and all of its timing: how long an idle program sleeps between looks at
// the keyboard, the field editor's wait with the idle clock, and the plain wait of the
// menu and the Program Information window. Nothing here fails: there are no errors to
// return and none that end the program.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/pc/pc.h"

namespace kelva {

// No key for this long, counted in changes of the seconds, and the idle clock comes out.
constexpr std::chrono::seconds ClockDelayDefault{120};
// A pass of a wait with an idle hook of its own sleeps this long: the hook runs four
// times a second. With the do-nothing hook, a wait in which nothing can be due (the
// menu, the Program Information window, a field without the clock) sleeps until the key.
constexpr std::chrono::milliseconds IdlePass{250};
// Before the clock comes out a field sleeps through the seconds still to go, at most this
// many changes of the seconds at a time (under a minute, so the seconds never wrap unseen
// between two looks).
constexpr int LongestNap = 58;
// While the clock counts, a pass sleeps until the seconds change and this much longer, so
// that it sees the new second.
constexpr std::chrono::milliseconds PastTheSecond{20};
// Once the clock is out, every pass blanks a cell at the pace of one KeyPressed poll,
// which is part of its look.
constexpr std::chrono::milliseconds ClockPass = KeyPollWait;

// The hook that does nothing, the default of the waiting hooks.
void NoIdleWork();

// The key wait's settings: one instance for the program, reset by InitKeyWait.
struct KeyWaitSettings {
    bool ClockEnabled = true; // WaitKey runs the idle clock only while this is true
    // Passed to every tick of the idle clock.
    std::int16_t ClockDelay = static_cast<std::int16_t>(ClockDelayDefault.count());
    void (*WaitIdleHook)() = NoIdleWork; // called on every pass of WaitKey
};
extern KeyWaitSettings KeyWait;

// The settings above, and break checking off: Ctrl+C arrives as the key 3.
void InitKeyWait();

// Waits for a key, running the idle clock as KeyWait says; the screen is saved before and
// restored after. Returns true for an extended key (key is then its scan code).
bool WaitKey(std::uint8_t& key);

// Waits for a key without the idle clock or a screen save, calling `idle` between passes
// of IdlePass each (the do-nothing hook: no passes, the wait sleeps until the key). An
// extended key gives its scan code alone.
std::uint8_t WaitKeyCode(void (*idle)());

} // namespace kelva
