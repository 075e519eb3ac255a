#include "toolkit/key_wait.h"

#include <algorithm>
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

// Before the clock comes out nothing is due but its start: the wait sleeps through the
// seconds still to go, in naps short enough that the seconds cannot wrap unseen.
bool KeyBeforeTheClock() {
    const int toGo = IdleClockChangesToGo(KeyWait.ClockDelay);
    const int naps = std::min(toGo - 1, LongestNap);
    if (naps <= 0) return KeyWithin(UntilPastTheNextSecond());
    if (KeyWithin(std::chrono::seconds(naps) + UntilPastTheNextSecond())) return true;
    IdleClockCatchUp(KeyWait.ClockDelay);
    return false;
}

// One pass's wait for a key: asleep until something is due. True also when nothing can
// be due at all: then the key read itself waits, as long as it takes.
bool KeyArrived() {
    const bool hookWorks = KeyWait.WaitIdleHook != NoIdleWork;
    if (!KeyWait.ClockEnabled) return !hookWorks || KeyWithin(IdlePass);
    if (IdleClockShowing(KeyWait.ClockDelay)) return KeyPressed(); // a ClockPass
    if (hookWorks) return KeyWithin(UntilPastTheNextSecond());
    return KeyBeforeTheClock();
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
    // With nothing to do between passes the read itself waits for the key.
    if (idle != NoIdleWork)
        while (!KeyWithin(IdlePass))
            idle();
    const std::uint8_t code = ReadKey();
    return code == key::ExtendedPrefix ? ReadKey() : code;
}

} // namespace kelva
