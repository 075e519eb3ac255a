// The idle clock: after a delay without a key the screen dissolves and a clock wanders.
#pragma once

#include <cstdint>
#include <string>

namespace kelva {

// A pass of a key wait with nothing due sleeps this long: the menu, the Program
// Information window and a field without the clock wake four times a second.
constexpr unsigned IdlePassMs = 250;

void IdleClockStart();
void IdleClockTick(std::int16_t delay);
// How long the key wait's next pass may sleep: while the clock counts changes of the
// seconds, until just after the next one; 0 once it is out, when every pass blanks a
// cell at the pace of KeyPressed, which is part of its look.
unsigned IdleClockSleepMs(std::int16_t delay);
std::string CurrentTimeText(bool hours, bool minutes, bool seconds, bool hundredths);
std::string TimeString(); // hh:mm:ss

} // namespace kelva
