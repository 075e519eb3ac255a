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

// The clock of the current key wait.
struct IdleClockState {
    std::int16_t lastSecond = 0;
    std::int16_t currentSecond = 0;
    std::int16_t elapsed = 0; // changes of the seconds seen, held at delay + 1
    std::int16_t column = 1;  // the clock's first character, 1-72
    std::int16_t row = 1;
};
IdleClockState Clock;

// The clock, the time it leaves dimmed at its previous place, and a blanked cell.
constexpr CellColors ClockColors{White, LightGray};
constexpr CellColors DimmedTime{LightGray, Black};
constexpr CellColors Blanked{Black, Black};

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
    WriteAt(Clock.column, Clock.row, ClockColors, TimeString());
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
    if (IdleClockShowing(delay)) {
        const int column = RandomFrom1(ScreenColumns);
        const int row = RandomFrom1(ScreenRows);
        WriteAt(column, row, Blanked, " ");
        DrawClock();
    }
    if (Clock.currentSecond != Clock.lastSecond) {
        const std::string timeText = TimeString();
        Clock.lastSecond = SecondsOf(timeText);
        if (Clock.elapsed < std::numeric_limits<std::int16_t>::max()) ++Clock.elapsed;
        if (IdleClockShowing(delay)) {
            WriteAt(Clock.column, Clock.row, DimmedTime, timeText);
            MoveClock();
            DrawClock();
        }
    }
    const int cap = std::min<int>(delay + 1, std::numeric_limits<std::int16_t>::max());
    if (Clock.elapsed > cap) Clock.elapsed = static_cast<std::int16_t>(cap);
}

bool IdleClockShowing(std::int16_t delay) {
    return Clock.elapsed > delay;
}

int IdleClockChangesToGo(std::int16_t delay) {
    return std::max(0, delay + 1 - Clock.elapsed);
}

void IdleClockCatchUp(std::int16_t delay) {
    const int passed = (SecondsOf(TimeString()) - Clock.lastSecond + 60) % 60;
    const int unseen = std::min(passed - 1, IdleClockChangesToGo(delay) - 1);
    if (unseen <= 0) return;
    Clock.elapsed = static_cast<std::int16_t>(Clock.elapsed + unseen);
    Clock.lastSecond = static_cast<std::int16_t>((Clock.lastSecond + unseen) % 60);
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
