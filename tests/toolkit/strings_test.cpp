#include "toolkit/strings.h"

#include <gtest/gtest.h>

namespace kelva {
namespace {

TEST(ReplicateTest, CountsUpTo80GiveThatManyAndLargerOnesOneCopy) {
    const struct {
        std::uint8_t count;
        std::size_t length;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {79, 79}, {80, 80}, {81, 1}, {200, 1}, {255, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(Replicate(c.count, 'x'), std::string(c.length, 'x')) << int(c.count);
    EXPECT_EQ(Replicate(80, 205), std::string(80, '\xcd'));
}

TEST(PartTest, LeftAndRightPartsCutToTheirEnds) {
    const struct {
        const char* text;
        std::uint8_t n;
        const char* left;
        const char* right;
    } cases[] = {
        {"HELLO", 2, "HE", "LO"},
        {"HELLO", 5, "HELLO", "HELLO"},
        {"HELLO", 9, "HELLO", "HELLO"},
        {"HELLO", 0, "", ""},
        {"", 3, "", ""},
        {"HELLO", 4, "HELL", "ELLO"},
        {"HELLO", 255, "HELLO", "HELLO"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeftPart(c.text, c.n), c.left) << c.text << " " << int(c.n);
        EXPECT_EQ(RightPart(c.text, c.n), c.right) << c.text << " " << int(c.n);
    }
}

TEST(ParseNumberTest, ReadsDecimalAndHexOrGivesZero) {
    const struct {
        std::string text;
        std::int16_t value;
    } cases[] = {
        {"42", 42},
        {"  42", 42},
        {"-7", -7},
        {"+7", 7},
        {"$1F", 31},
        {"$ff", 255},
        {"07", 7},
        {"", 0},
        {"   ", 0},
        {"42 ", 0},
        {"4x", 0},
        {"-", 0},
        {"$", 0},
        {"70000", 4464},
        {"40000", -25536},
        {"3000000000", 0},
        // Around the table: the 32-bit limits, hex with signs, what may not stand where.
        {"2147483647", -1},
        {"2147483648", 0},
        {"-2147483648", 0},
        {"-2147483649", 0},
        {"-32768", -32768},
        {"65535", -1},
        {"$FFFFFFFF", -1},
        {"$100000000", 0},
        {"$00000000FF", 255},
        {"-$10", -16},
        {"+$aB", 171},
        {"$-1", 0},
        {"$ 1", 0},
        {"- 4", 0},
        {"--4", 0},
        {"\t4", 0},
        {" -42", -42},
        {"0x1F", 0},
        {"$1G", 0},
        {"99999999999999999999999", 0},
        {std::string(200, '0') + "12", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNumber(c.text), c.value) << "'" << c.text << "'";
}

} // namespace
} // namespace kelva
