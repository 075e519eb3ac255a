// The plain-text screen: the same two boxes and texts as the ANSI screen, without
// colours or clearing, but with the cursor moves that place the body lines; each part made
// once per run. Appended to a string in memory: nothing here fails.
#pragma once

#include "generator/page_runs.h"

#include <string>
#include <string_view>

namespace kelva {

// The board's four events are written as `board` spells them (the default: bytes 5, 12,
// 1 and 23).

// The runs of every page (CopyPage without colours writes one), each page ended with
// `pageEnd`; the first record starts with the board's page start.
PageRuns PlainPageRuns(const BoardProfile& board, std::string_view pageEnd);
// "[Press Return]" with the board's wait for Return and the clear event.
void AppendPlainReturnPrompt(std::string& out, const BoardProfile& board);
// "[Wait xx Seconds]" with its ten seconds of the board together at the end.
void AppendPlainWaitPrompt(std::string& out, const BoardProfile& board);

} // namespace kelva
