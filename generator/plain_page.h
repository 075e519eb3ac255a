// The plain-text screen: the same two boxes and texts as the ANSI screen, without
// colours or clearing, but with the cursor moves that place the body lines. Appended to
// a string in memory: nothing here fails.
#pragma once

#include "data_files/news_file.h"

#include <string>

namespace kelva {

// Records 1 to 27 of one news page.
void AppendPlainPage(std::string& out, const NewsPage& page);
// "[Press Return]" with byte 1 and five bytes 12.
void AppendPlainReturnPrompt(std::string& out);
// "[Wait xx Seconds]" with its ten bytes 23 together at the end.
void AppendPlainWaitPrompt(std::string& out);

} // namespace kelva
