// The idle clock: after a delay without a key the screen dissolves and a clock wanders.
#pragma once

#include <cstdint>
#include <string>

namespace kelva {

void IdleClockStart();
void IdleClockTick(std::int16_t delay);
std::string CurrentTimeText(bool hours, bool minutes, bool seconds, bool hundredths);
std::string TimeString(); // hh:mm:ss

} // namespace kelva
