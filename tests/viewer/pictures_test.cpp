// The picture rule and the text form of a picture.
#include "viewer/pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelva {
namespace {

struct Screen {
    std::uint8_t cells[ScreenBytes];
    Screen() {
        for (int i = 0; i < ScreenBytes; i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 0x07;
        }
    }
    void Put(int column, int row, std::uint8_t ch, std::uint8_t attr = 0x07) {
        cells[CellOffset(column, row)] = ch;
        cells[CellOffset(column, row) + 1] = attr;
    }
};

TEST(Pictures, WhatCountsAsBlank) {
    struct Case {
        const char* name;
        std::uint8_t ch;
        std::uint8_t attr;
        bool blank;
    };
    const Case cases[] = {
        {"blank on black", ' ', 0x07, true},
        {"character 0 shows nothing", 0, 0x0F, true},
        {"character 255 shows nothing", 255, 0x01, true},
        {"blinking blank on black", ' ', 0x87, true},
        {"a letter", 'a', 0x07, false},
        {"black on black still a letter", 'a', 0x00, false},
        {"blank on blue", ' ', 0x17, false},
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.Put(40, 13, c.ch, c.attr);
        EXPECT_EQ(ScreenIsBlank(screen.cells), c.blank) << c.name;
    }
}

TEST(Pictures, BlankAndRepeatedScreensAreNotTakenAgain) {
    auto record = std::make_unique<PictureRecord>();
    Screen blank, one, two;
    one.Put(1, 1, 'A');
    two.Put(1, 1, 'A', 0x0F);
    EXPECT_FALSE(TakePicture(*record, blank.cells));
    EXPECT_TRUE(TakePicture(*record, one.cells));
    EXPECT_FALSE(TakePicture(*record, one.cells));
    EXPECT_FALSE(TakePicture(*record, blank.cells));
    EXPECT_TRUE(TakePicture(*record, two.cells)) << "a colour alone makes a new picture";
    EXPECT_TRUE(TakePicture(*record, one.cells)) << "only the picture just before counts";
    EXPECT_EQ(record->taken, 3);
}

TEST(Pictures, TextIsTwentyFiveLinesOfUtf8WithoutTrailingBlanks) {
    Screen screen;
    screen.Put(1, 1, 0xDA);
    screen.Put(2, 1, 0xC4);
    screen.Put(3, 1, 0xBF);
    screen.Put(5, 1, ' ', 0x70); // a blank on grey is still a blank in text
    screen.Put(3, 2, 0x01);
    screen.Put(4, 2, 0);
    screen.Put(5, 2, 'x');
    screen.Put(80, 25, 'z');
    std::string text;
    AppendPictureText(text, screen.cells);
    std::string expected = "\u250C\u2500\u2510\n  \u263A x\n";
    for (int row = 3; row <= 24; ++row)
        expected += "\n";
    expected += std::string(79, ' ') + "z\n";
    EXPECT_EQ(text, expected);
}

// The first row of each picture taken from `file`, fed whole or a byte at a time.
std::vector<std::string> FirstRowsOfPictures(std::string_view file, bool byteByByte) {
    auto taking = std::make_unique<PictureTaking>();
    StartPictures(*taking);
    std::vector<std::string> rows;
    const auto keep = [&rows](const std::uint8_t* cells) {
        std::string text;
        AppendPictureText(text, cells);
        rows.push_back(text.substr(0, text.find('\n')));
    };
    const std::size_t step = byteByByte ? 1 : file.size();
    for (std::size_t at = 0; at < file.size(); at += step) {
        std::string_view bytes = file.substr(at, step);
        while (const std::uint8_t* cells = NextPicture(*taking, bytes))
            keep(cells);
    }
    if (const std::uint8_t* cells = LastPicture(*taking)) keep(cells);
    return rows;
}

TEST(Pictures, TakenAtAClearAtAReturnWaitAndAtTheEnd) {
    using Rows = std::vector<std::string>;
    const struct {
        const char* name;
        std::string_view file;
        Rows pictures;
    } cases[] = {
        {"byte 12 takes the screen before the clear", "A\x0c", {"A"}},
        {"ESC[2J takes it too, and the end the rest", "A\x1b[2JB", {"A", "B"}},
        {"byte 1 takes the screen as it stands",
         "A\x01"
         "B",
         {"A", "AB"}},
        {"a one-second wait takes none",
         "A\x17"
         "B\x17",
         {"AB"}},
        {"the same screen is not taken twice", "A\x01\x01\x0c", {"A"}},
        {"a blank screen is never taken", "\x0c\x01\x1b[2J", {}},
        {"a colour alone is a new picture", "A\x01\x1b[H\x1b[31mA\x01", {"A", "A"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstRowsOfPictures(c.file, false), c.pictures) << c.name;
        EXPECT_EQ(FirstRowsOfPictures(c.file, true), c.pictures) << c.name << ", byte by byte";
    }
}

} // namespace
} // namespace kelva
