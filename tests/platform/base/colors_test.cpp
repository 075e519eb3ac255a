// The PC's colour numbers against ANSI's (and curses') numbering of the same colours.
#include "platform/base/colors.h"

#include <gtest/gtest.h>

namespace kelva {
namespace {

// ANSI's SGR 30-37 and 90-97 (setaf 0-15): black, red, green, yellow, blue, magenta,
// cyan, white, then the bright ones in the same order.
struct Pair {
    Color pc;
    int ansi;
};
constexpr Pair Pairs[] = {
    {Black, 0},      {Red, 1},           {Green, 2},       {Brown, 3},
    {Blue, 4},       {Magenta, 5},       {Cyan, 6},        {LightGray, 7},
    {DarkGray, 8},   {LightRed, 9},      {LightGreen, 10}, {Yellow, 11},
    {LightBlue, 12}, {LightMagenta, 13}, {LightCyan, 14},  {White, 15},
};

TEST(Colors, EveryPcColourHasItsAnsiNumberAndBack) {
    for (const Pair& pair : Pairs) {
        EXPECT_EQ(AnsiColorOfPc(pair.pc), pair.ansi) << "PC colour " << int(pair.pc);
        EXPECT_EQ(PcColorOfAnsi(pair.ansi), pair.pc) << "ANSI colour " << pair.ansi;
    }
}

} // namespace
} // namespace kelva
