// What the ANSI and the plain-text screens share: the maker's notice, the box
// characters, the fields' widths, the body cursor moves and the clear event.
#pragma once

#include "data_files/news_file.h"
#include "screens/board_profile.h"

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

void AppendRun(std::string& out, char c, std::size_t count);
// The cursor move to row 5 + k, column 6, where body line k (1-10) is written.
void AppendBodyCursor(std::string& out, int k);
// Every record ends with CR LF.
inline void EndRecord(std::string& out) {
    out.push_back('\r');
    out.push_back('\n');
}
// The clear after a page's last prompt: five clears in a row where the board keeps them
// so, its clear once on every other board.
void AppendClearEvent(std::string& out, const BoardProfile& board);

} // namespace kelva
