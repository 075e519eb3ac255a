// SAUCE, the metadata record of ANSI art: after a file's own bytes come byte 26 (the
// end of a text file to DOS, where viewers and most boards stop showing it) and a
// 128-byte record with the title, author, group, date and the size and kind of screen.
// The layout is that of SAUCE 00.5: text fields in code page 437 padded with spaces, the
// font name padded with zero bytes, numbers little-endian, no comment block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelva {

constexpr std::size_t SauceRecordSize = 128;
constexpr char SauceEndOfFile = '\x1a';

// Data type 1: characters; file types within it: 0 plain text, 1 ANSI.
constexpr std::uint8_t SauceCharacterData = 1;
constexpr std::uint8_t SaucePlainText = 0;
constexpr std::uint8_t SauceAnsi = 1;

struct SauceRecord {
    std::string title;          // up to 35 bytes
    std::string author;         // up to 20
    std::string group;          // up to 20
    std::string date;           // CCYYMMDD
    std::uint32_t fileSize = 0; // the bytes before the end-of-file byte
    std::uint8_t dataType = SauceCharacterData;
    std::uint8_t fileType = SauceAnsi;
    std::uint16_t width = 80; // TInfo1
    std::uint16_t lines = 25; // TInfo2
    std::uint16_t info3 = 0;
    std::uint16_t info4 = 0;
    std::uint8_t comments = 0;
    // The ANSI flags: 0 asks for nothing (blink as blink, the font's own spacing, the
    // device's own aspect), as a PC showed these screens.
    std::uint8_t flags = 0;
    std::string font = "IBM VGA"; // up to 22
};

// The 128 bytes of the record (texts cut to their fields).
std::string SauceBytes(const SauceRecord& record);
// The size field for a file of `size` bytes before byte 26. The field may be 0, and is
// where the size does not fit it or one of its bytes is 26: a reader that cuts a file at
// its last byte 26 (ENiGMA's) would cut the record there and show the rest of it.
std::uint32_t SauceFileSize(std::uint64_t size);
// Byte 26 and the record, as they follow a file's own bytes.
void AppendSauce(std::string& out, const SauceRecord& record);

// The record at the end of a whole file, if it has one (the last 128 bytes start
// "SAUCE00"). Texts come back with their padding cut.
std::optional<SauceRecord> ReadSauce(std::string_view file);
// The same from the record's own 128 bytes.
std::optional<SauceRecord> ParseSauce(std::string_view record);

// The run's date as CCYYMMDD, in local time.
std::string SauceDateToday();

} // namespace kelva
