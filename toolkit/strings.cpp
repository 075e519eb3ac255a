#include "toolkit/strings.h"

namespace kelva {

namespace {

constexpr int LongestRun = 80; // a screen row

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int DecimalDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

} // namespace

std::string Replicate(std::uint8_t count, std::uint8_t ch) {
    if (count == 0) return {};
    return std::string(count <= LongestRun ? count : 1, static_cast<char>(ch));
}

std::string LeftPart(const std::string& text, std::uint8_t n) {
    return text.substr(0, n);
}

std::string RightPart(const std::string& text, std::uint8_t n) {
    return n >= text.size() ? text : text.substr(text.size() - n);
}

// The value is worked out in 32 bits: a decimal one must lie in the signed range, a
// hexadecimal one may use all 32 bits. Only the low 16 bits are returned.
std::int16_t ParseNumber(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const bool hex = pos < text.size() && text[pos] == '$';
    if (hex) ++pos;
    const unsigned base = hex ? 16 : 10;
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    if (pos == text.size()) return 0;
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hex ? HexDigit(text[pos]) : DecimalDigit(text[pos]);
        if (digit < 0) return 0;
        value = value * base + static_cast<unsigned>(digit);
        if (value > limit) return 0;
    }
    const auto low = static_cast<std::uint16_t>(negative ? 0u - value : value);
    return static_cast<std::int16_t>(low);
}

} // namespace kelva
