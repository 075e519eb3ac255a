// The ANSI screen: one boxed page of 27 records with colours, and its two end prompts.
#pragma once

#include "generator/ansi_colors.h"

#include <string>

namespace kelva {

// Records 1 to 27 of one news page.
void AppendAnsiPage(std::string& out, const NewsPage& page, const PageColors& colors);
// The "Press Return" record, ending in byte 1 where the board waits.
void AppendAnsiReturnPrompt(std::string& out);
// The "Wait 10 Seconds" record.
void AppendAnsiWaitPrompt(std::string& out);
// The ten countdown records "10" to "01", each with byte 23; five bytes 12 after the last.
void AppendAnsiCountdown(std::string& out);

} // namespace kelva
