#include "toolkit/idle_clock.h"

#include <algorithm>
#include <limits>

#include "platform/base/colors.h"
#include "platform/pc/pc.h"
#include "platform/pc/video_grid.h"
#include "toolkit/screen.h"
#include "toolkit/strings.h"

namespace kelva {

namespace {

struct IdleClockState {
    std::int16_t lastSecond = 0;
    std::int16_t currentSecond = 0;
    std::int16_t elapsed = 0; // changes of the seconds seen, held at delay + 1
    std::int16_t column = 1;  // the clock's first character, 1-72
    std::int16_t row = 1;
};
IdleClockState Clock;

constexpr int ClockColumns = ScreenColumns - 8; // the clock's 8 characters end by column 79

std::int16_t RandomFrom1(int highest) {
    return static_cast<std::int16_t>(1 + RandomBelow(highest));
}

std::int16_t SecondsOf(const std::string& timeText) {
    return ParseNumber(RightPart(timeText, 2));
}

void MoveClock() {
    Clock.column = RandomFrom1(ClockColumns);
    Clock.row = RandomFrom1(ScreenRows);
}

void DrawClock() {
    WriteAt(Clock.column, Clock.row, White, LightGray, TimeString());
}

std::string TwoDigits(int n) {
    const std::string digits = std::to_string(n);
    return digits.size() == 1 ? "0" + digits : digits;
}

} // namespace

void IdleClockStart() {
    Clock.elapsed = 0;
    Clock.currentSecond = 0;
    Clock.lastSecond = SecondsOf(TimeString());
    MoveClock();
}

void IdleClockTick(std::int16_t delay) {
    Clock.currentSecond = SecondsOf(TimeString());
    if (Clock.elapsed > delay) {
        const int column = RandomFrom1(ScreenColumns);
        const int row = RandomFrom1(ScreenRows);
        WriteAt(column, row, Black, Black, " ");
        DrawClock();
    }
    if (Clock.currentSecond != Clock.lastSecond) {
        const std::string timeText = TimeString();
        Clock.lastSecond = SecondsOf(timeText);
        if (Clock.elapsed < std::numeric_limits<std::int16_t>::max()) ++Clock.elapsed;
        if (Clock.elapsed > delay) {
            WriteAt(Clock.column, Clock.row, LightGray, Black, timeText);
            MoveClock();
            DrawClock();
        }
    }
    const int cap = std::min<int>(delay + 1, std::numeric_limits<std::int16_t>::max());
    if (Clock.elapsed > cap) Clock.elapsed = static_cast<std::int16_t>(cap);
}

unsigned IdleClockSleepMs(std::int16_t delay) {
    if (Clock.elapsed > delay) return 0;
    // Past the change by a little, so that the pass sees the new second.
    constexpr unsigned PastTheChangeMs = 20;
    const TimeOfDay now = GetTimeOfDay();
    return static_cast<unsigned>(100 - now.hundredth) * 10 + PastTheChangeMs;
}

std::string CurrentTimeText(bool hours, bool minutes, bool seconds, bool hundredths) {
    const TimeOfDay now = GetTimeOfDay();
    std::string digits;
    if (hours) digits += TwoDigits(now.hour);
    if (minutes) digits += TwoDigits(now.minute);
    if (seconds) digits += TwoDigits(now.second);
    if (hundredths) digits += TwoDigits(now.hundredth);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t position = i + 1;
        if ((position == 3 || position == 5 || position == 7) && digits.size() > position)
            text += ':';
        text += digits[i];
    }
    return text;
}

std::string TimeString() {
    return CurrentTimeText(true, true, true, false);
}

} // namespace kelva
