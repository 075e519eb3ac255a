// The ANSI screen's colour table: the sequences that the news pages' colour codes "1" to
// "15" stand for, and how a page's codes choose the colours it is written with.
#pragma once

#include <array>
#include <string_view>

#include "data_files/news_file.h"
#include "generator/screen_parts.h"

namespace kelva {

// The longest sequence a page's colour can be.
constexpr std::size_t LongestColorSequence = 10;

// The colour sequences that a page is written with: the current date, subject and line
// sequences after the page's codes were looked up. Each has room for a block copy after
// it (block_copy.h).
struct PageColors {
    std::string_view DateSequence;
    std::string_view SubjectSequence;
    std::array<std::string_view, BodyLineCount> LineSequences;
};

// The colours at the start of a run: body lines black on the box's grey, so that news
// typed without colours is readable. The date and subject start empty; their rows
// already stand white on grey.
PageColors RunStartColors();

// Looks up the page's date, subject and line codes. A code "1" to "15" makes its
// sequence the current one; any other text leaves the current one as it was. The
// current sequences carry over from line to line and from page to page.
void LookUpPageColors(const NewsPageView& page, PageColors& colors);

} // namespace kelva
