// The idle clock: after a delay without a key the screen dissolves and a clock wanders.
// Its one state is private to idle_clock.cpp and reset by IdleClockStart. Nothing here
// fails.
#pragma once

#include <cstdint>
#include <string>

namespace kelva {

void IdleClockStart();
void IdleClockTick(std::int16_t delay);
// True once the clock is out (more than `delay` changes of the seconds since the start):
// from then on every tick draws, so the key wait keeps the clock's pace instead of
// sleeping to the next second (toolkit/key_wait.h).
bool IdleClockShowing(std::int16_t delay);
// How many more changes of the seconds the clock needs before it comes out (0 once out).
int IdleClockChangesToGo(std::int16_t delay);
// After the key wait slept for less than a minute without a tick: counts the changes of
// the seconds it slept through since the last tick saw one, as ticks would have seen
// them, all but the latest, which the next tick sees. Draws nothing: the key wait wakes
// no later than the change that brings the clock out.
void IdleClockCatchUp(std::int16_t delay);
std::string CurrentTimeText(bool hours, bool minutes, bool seconds, bool hundredths);
std::string TimeString(); // hh:mm:ss

} // namespace kelva
