// The key vocabulary: the scan codes of Alt with a letter or a digit.
#include "platform/pc/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace kelva {
namespace {

// Each letter row of the PC keyboard and the scan code of its first key; the codes run
// on along the row.
struct LetterRow {
    const char* letters;
    int firstCode;
};
constexpr LetterRow LetterRows[] = {{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}};

TEST(Keys, AltWithALetterGivesTheLetterKeysScanCodeInEitherCase) {
    int letters = 0;
    for (const LetterRow& row : LetterRows) {
        const std::string keys = row.letters;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const char upper = keys[i];
            const char lower = static_cast<char>(upper - 'A' + 'a');
            EXPECT_EQ(key::AltScanCode(upper), row.firstCode + static_cast<int>(i)) << upper;
            EXPECT_EQ(key::AltScanCode(lower), row.firstCode + static_cast<int>(i)) << lower;
            ++letters;
        }
    }
    EXPECT_EQ(letters, 26);
}

TEST(Keys, AltWithADigitRunsFrom120ForOneTo129ForZero) {
    const std::string digits = "1234567890";
    for (std::size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(key::AltScanCode(digits[i]), 120 + static_cast<int>(i)) << digits[i];
}

TEST(Keys, AltWithAnythingElseHasNoScanCode) {
    for (const char c : std::string("@[`{ -/:\t\r") + '\0' + "\x80\xFF")
        EXPECT_EQ(key::AltScanCode(c), 0) << static_cast<int>(static_cast<unsigned char>(c));
}

// The names stand for the PC's own codes, which the rest of the tests and the files
// written by hand take as numbers.
TEST(Keys, NamesAreThePcCodes) {
    const std::pair<std::uint8_t, int> codes[] = {
        {key::Backspace, 8}, {key::Tab, 9},           {key::Enter, 13}, {key::Esc, 27},
        {key::CtrlAt, 3},    {key::ShiftTab, 15},     {key::F1, 59},    {key::F2, 60},
        {key::F3, 61},       {key::F4, 62},           {key::F5, 63},    {key::F6, 64},
        {key::F7, 65},       {key::F8, 66},           {key::F9, 67},    {key::F10, 68},
        {key::Home, 71},     {key::Up, 72},           {key::PgUp, 73},  {key::Left, 75},
        {key::Center, 76},   {key::Right, 77},        {key::End, 79},   {key::Down, 80},
        {key::PgDn, 81},     {key::Ins, 82},          {key::Del, 83},   {key::F11, 133},
        {key::F12, 134},     {key::ExtendedPrefix, 0}};
    for (const auto& [name, code] : codes)
        EXPECT_EQ(name, code) << code;
}

// Usable where a constant is needed, as in a switch over the keys.
static_assert(key::AltScanCode('x') == 45 && key::AltScanCode('0') == 129);

} // namespace
} // namespace kelva
