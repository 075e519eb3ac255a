// The plain-text screen: the same two boxes and texts as the ANSI screen, without
// colours or clearing, but with the cursor moves that place the body lines. Appended to
// a string in memory: nothing here fails.
#pragma once

#include "data_files/news_file.h"
#include "screens/board_profile.h"

#include <string>

namespace kelva {

// The board's four events are written as `board` spells them (the default: bytes 5, 12,
// 1 and 23).

// Records 1 to 27 of one news page; the first starts with the board's page start.
void AppendPlainPage(std::string& out, const NewsPage& page, const BoardProfile& board);
// "[Press Return]" with the board's wait for Return and the clear event.
void AppendPlainReturnPrompt(std::string& out, const BoardProfile& board);
// "[Wait xx Seconds]" with its ten seconds of the board together at the end.
void AppendPlainWaitPrompt(std::string& out, const BoardProfile& board);

} // namespace kelva
