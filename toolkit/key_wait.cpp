#include "toolkit/key_wait.h"

#include <ratio>

#include "platform/pc/keys.h"
#include "toolkit/idle_clock.h"
#include "toolkit/windows.h"

namespace kelva {

KeyWaitSettings KeyWait;

namespace {

bool KeyWithin(std::chrono::milliseconds wait) {
    return KeyPressedWithin(static_cast<unsigned>(wait.count()));
}

// From now to just past the next change of the seconds.
std::chrono::milliseconds UntilPastTheNextSecond() {
    const std::chrono::duration<int, std::centi> intoTheSecond(GetTimeOfDay().hundredth);
    return std::chrono::seconds(1) - intoTheSecond + PastTheSecond;
}

// One pass's wait for a key: asleep until the clock has something to do.
bool KeyArrived() {
    if (!KeyWait.ClockEnabled) return KeyWithin(IdlePass);
    if (IdleClockShowing(KeyWait.ClockDelay)) return KeyPressed(); // a ClockPass
    return KeyWithin(UntilPastTheNextSecond());
}

} // namespace

void NoIdleWork() {}

void InitKeyWait() {
    KeyWait = KeyWaitSettings{};
    SetBreakCheck(false);
}

bool WaitKey(std::uint8_t& key) {
    IdleClockStart();
    SaveScreen(1);
    while (!KeyArrived()) {
        if (KeyWait.ClockEnabled) IdleClockTick(KeyWait.ClockDelay);
        KeyWait.WaitIdleHook();
    }
    RestoreScreen(1);
    key = ReadKey();
    if (key != key::ExtendedPrefix) return false;
    key = ReadKey();
    return true;
}

std::uint8_t WaitKeyCode(void (*idle)()) {
    while (!KeyWithin(IdlePass))
        idle();
    const std::uint8_t code = ReadKey();
    return code == key::ExtendedPrefix ? ReadKey() : code;
}

} // namespace kelva
