// The ANSI screen: one boxed page of 27 records with colours, and its two end prompts,
// each made once per run. Appended to a string in memory: nothing here fails.
#pragma once

#include "generator/page_runs.h"

#include <string>
#include <string_view>

namespace kelva {

// The board's four events are written as `board` spells them (the default: bytes 5, 12,
// 1 and 23).

// The runs of every page (CopyPage with the page's colours writes one), each page ended
// with `pageEnd`; the first record starts with the board's page start.
PageRuns AnsiPageRuns(const BoardProfile& board, std::string_view pageEnd);
// The "Press Return" record, with the board's wait for Return where the board waits.
void AppendAnsiReturnPrompt(std::string& out, const BoardProfile& board);
// The "Wait 10 Seconds" record.
void AppendAnsiWaitPrompt(std::string& out);
// The ten countdown records "10" to "01", each with the board's second; the clear
// event after the last.
void AppendAnsiCountdown(std::string& out, const BoardProfile& board);

} // namespace kelva
