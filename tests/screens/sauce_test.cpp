#include "screens/sauce.h"

#include <gtest/gtest.h>

namespace kelva {
namespace {

// The record as the SAUCE 00.5 layout gives it, offset by offset.
std::string ExpectedRecord() {
    std::string r;
    r += "SAUCE00";                                   // 0: id and version
    r += "Harbour Light News" + std::string(17, ' '); // 7: title, 35
    r += "Ann Sysop" + std::string(11, ' ');          // 42: author, 20
    r += "Harbour Light" + std::string(7, ' ');       // 62: group, 20
    r += "20261224";                                  // 82: date
    r += std::string("\x34\x12\x01\x00", 4);          // 90: file size 0x011234
    r += std::string("\x01\x01", 2);                  // 94: character data, ANSI
    r += std::string("\x50\x00\x19\x00", 4);          // 96: 80 wide, 25 lines
    r += std::string(4, '\0');                        // 100: TInfo3, TInfo4
    r += std::string("\x00\x00", 2);                  // 104: no comments, no flags
    r += "IBM VGA" + std::string(15, '\0');           // 106: font, 22
    return r;
}

SauceRecord Sample() {
    SauceRecord r;
    r.title = "Harbour Light News";
    r.author = "Ann Sysop";
    r.group = "Harbour Light";
    r.date = "20261224";
    r.fileSize = 0x011234;
    return r;
}

TEST(SauceTest, RecordHasTheDocumentedLayout) {
    const std::string bytes = SauceBytes(Sample());
    ASSERT_EQ(bytes.size(), SauceRecordSize);
    EXPECT_EQ(bytes, ExpectedRecord());
}

TEST(SauceTest, LongTextsAreCutToTheirFields) {
    SauceRecord r = Sample();
    r.title = std::string(40, 'T');
    r.author = std::string(25, 'A');
    r.font = std::string(30, 'F');
    const std::string bytes = SauceBytes(r);
    ASSERT_EQ(bytes.size(), SauceRecordSize);
    EXPECT_EQ(bytes.substr(7, 36), std::string(35, 'T') + 'A');
    EXPECT_EQ(bytes.substr(106), std::string(22, 'F'));
}

TEST(SauceTest, ReadsBackWhatItWrote) {
    std::string file = "screen bytes";
    AppendSauce(file, Sample());
    EXPECT_EQ(file.substr(0, 13), std::string("screen bytes\x1a"));
    const auto back = ReadSauce(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->title, "Harbour Light News");
    EXPECT_EQ(back->author, "Ann Sysop");
    EXPECT_EQ(back->group, "Harbour Light");
    EXPECT_EQ(back->date, "20261224");
    EXPECT_EQ(back->fileSize, 0x011234u);
    EXPECT_EQ(back->fileType, SauceAnsi);
    EXPECT_EQ(back->width, 80);
    EXPECT_EQ(back->lines, 25);
    EXPECT_EQ(back->font, "IBM VGA");
}

TEST(SauceTest, NoRecordWithoutItsId) {
    EXPECT_FALSE(ReadSauce("short").has_value());
    std::string file(200, 'x');
    EXPECT_FALSE(ReadSauce(file).has_value());
    file.replace(file.size() - 128, 7, "SAUCE01");
    EXPECT_FALSE(ReadSauce(file).has_value());
}

// A size that does not fit, or has a byte 26 that a reader cutting at the last byte 26
// would stop at, is written as 0; every other size as it is.
TEST(SauceTest, TheSizeFieldNeverHoldsByte26) {
    const struct {
        std::uint64_t size;
        std::uint32_t field;
    } cases[] = {
        {0, 0},
        {25, 25},
        {26, 0},
        {27, 27},
        {0x1a00, 0},
        {0x1a0000, 0},
        {0x1a000000, 0},
        {0x1b1b1b1b, 0x1b1b1b1b},
        {0x0119a5, 0x0119a5},
        {0xffffffff, 0xffffffff},
        {0x100000000, 0},
        {0x1000000001b, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SauceFileSize(c.size), c.field) << std::hex << c.size;
        SauceRecord r = Sample();
        r.fileSize = SauceFileSize(c.size);
        const std::string record = SauceBytes(r);
        EXPECT_EQ(record.substr(90, 4).find('\x1a'), std::string::npos) << std::hex << c.size;
    }
}

TEST(SauceTest, TodayIsEightDigits) {
    const std::string date = SauceDateToday();
    ASSERT_EQ(date.size(), 8u);
    EXPECT_EQ(date.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(date.substr(0, 2), "20");
}

} // namespace
} // namespace kelva
