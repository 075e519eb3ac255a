// A news page as the runs of bytes that are the same on every page of a run, made once
// per run from the board's profile, with the page's own texts between them: the date,
// the subject and the ten body lines, each after its colour sequence on the ANSI screen.
// Built in memory: nothing here fails.
#pragma once

#include "generator/ansi_colors.h"

#include <array>
#include <string>
#include <string_view>

namespace kelva {

struct PageRuns {
    // The title row and the date row up to the date's field.
    std::string head;
    // Between the date's field and the subject's.
    std::string betweenFields;
    // The date row's end, the header box's bottom edge, the body box's top edge with its
    // two blank rows, and the move to body line 1.
    std::string afterSubject;
    // Body line k's end and the blank row under it, then the move to line k + 1; after the
    // last line, the body box's bottom edge (and whatever the run ends each page with,
    // which its maker appends).
    std::array<std::string, BodyLineCount> afterLine;
};

// A screen's runs from its rows: `head`, `betweenFields`, `headerEnd` (the date row's end,
// the header box's bottom edge and the body box's top edge), its blank body row and the
// body box's bottom edge.
PageRuns MakePageRuns(std::string head, std::string_view betweenFields, std::string_view headerEnd,
                      std::string_view blankRow, std::string_view bottomEdge);

// The blanks before `text` right-aligned in `width` columns (at most the subject's
// field); none before a longer text, which is written whole.
inline std::string_view PaddingBefore(std::string_view text, std::size_t width) {
    constexpr std::string_view Blanks = "                                                          ";
    static_assert(Blanks.size() == SubjectFieldWidth && DateFieldWidth <= SubjectFieldWidth);
    return Blanks.substr(0, text.size() < width ? width - text.size() : 0);
}

// Records 1 to 27 of one page, as its pieces in order, each handed to `put`: the runs and
// the page's texts; with `colors` (the ANSI screen), each text after its colour sequence.
template <typename Put>
void ForEachPiece(const PageRuns& runs, const NewsPageView& page, const PageColors* colors,
                  Put&& put) {
    put(runs.head);
    if (colors != nullptr) put(colors->DateSequence);
    put(PaddingBefore(page[DateLine], DateFieldWidth));
    put(page[DateLine]);
    put(runs.betweenFields);
    if (colors != nullptr) put(colors->SubjectSequence);
    put(PaddingBefore(page[SubjectLine], SubjectFieldWidth));
    put(page[SubjectLine]);
    put(runs.afterSubject);
    for (int k = 1; k <= BodyLineCount; ++k) {
        if (colors != nullptr) put(colors->LineSequences[k - 1]);
        put(page[LineTextLine(k)]);
        put(runs.afterLine[k - 1]);
    }
}

// The most bytes a page can have with these runs: every text at the longest a line is read.
std::size_t MostPageBytes(const PageRuns& runs, bool withColors);

// Writes the page at `to`, which has room for MostPageBytes; returns the end of what it
// wrote.
char* CopyPage(const PageRuns& runs, const NewsPageView& page, const PageColors* colors, char* to);

} // namespace kelva
