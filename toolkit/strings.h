// Small helpers on the toolkit's texts (byte strings of 0-255 characters).
// Nothing here fails: a bad number reads as 0.
#pragma once

#include <cstdint>
#include <string>

namespace kelva {

std::string Replicate(std::uint8_t count, std::uint8_t ch);
std::string LeftPart(const std::string& text, std::uint8_t n);
std::string RightPart(const std::string& text, std::uint8_t n);
// Decimal or $hex with optional leading spaces and sign; 0 on any error; low 16 bits.
std::int16_t ParseNumber(const std::string& text);

} // namespace kelva
