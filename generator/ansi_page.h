// The ANSI screen: one boxed page of 27 records with colours, and its two end prompts.
// Appended to a string in memory: nothing here fails.
#pragma once

#include "generator/ansi_colors.h"

#include <string>

namespace kelva {

// The board's four events are written as `board` spells them (the default: bytes 5, 12,
// 1 and 23).

// Records 1 to 27 of one news page; the first starts with the board's page start.
void AppendAnsiPage(std::string& out, const NewsPage& page, const PageColors& colors,
                    const BoardProfile& board);
// The "Press Return" record, with the board's wait for Return where the board waits.
void AppendAnsiReturnPrompt(std::string& out, const BoardProfile& board);
// The "Wait 10 Seconds" record.
void AppendAnsiWaitPrompt(std::string& out);
// The ten countdown records "10" to "01", each with the board's second; the clear
// event after the last.
void AppendAnsiCountdown(std::string& out, const BoardProfile& board);

} // namespace kelva
