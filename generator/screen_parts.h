// What the ANSI and the plain-text screens share: the maker's notice, the box
// characters, the right-aligned fields and the body cursor moves.
#pragma once

#include "data_files/news_file.h"

#include <string>
#include <string_view>

namespace kelva {

constexpr int BodyLineCount = 10;
constexpr int DateFieldWidth = 12;
constexpr int SubjectFieldWidth = 58;
constexpr int BoxInnerWidth = 77;

// The maker's notice in the title row of every screen; its length keeps the row 79
// columns wide.
constexpr std::string_view ScreenNotice = "(c) 2026 the Kelvarine team, free software";
static_assert(ScreenNotice.size() == 42);

constexpr char BoxTopLeft = '\xDA';
constexpr char BoxTopRight = '\xBF';
constexpr char BoxBottomLeft = '\xC0';
constexpr char BoxBottomRight = '\xD9';
constexpr char BoxHorizontal = '\xC4';
constexpr char BoxVertical = '\xB3';
constexpr char ReturnWaitByte = '\x01';
constexpr char PageStartByte = '\x05';
constexpr char FormFeedByte = '\x0C';
constexpr char SecondByte = '\x17';

// `text` right-aligned in `width` columns; a longer text is written whole.
void AppendRightAligned(std::string& out, std::string_view text, std::size_t width);
void AppendRun(std::string& out, char c, std::size_t count);
// The cursor move to row 5 + k, column 6, where body line k (1-10) is written.
void AppendBodyCursor(std::string& out, int k);
// Every record ends with CR LF.
void EndRecord(std::string& out);

} // namespace kelva
