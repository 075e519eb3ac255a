// A news page as the runs of bytes that are the same on every page of a run, made once
// per run from the board's profile, with the page's own texts between them: the date,
// the subject and the ten body lines, each after its colour sequence on the ANSI screen.
// Built in memory: nothing here fails.
#pragma once

#include "generator/ansi_colors.h"
#include "generator/block_copy.h"

#include <array>
#include <string>
#include <string_view>

namespace kelva {

// Each run has room for a block copy after it (block_copy.h).
struct PageRuns {
    // The title row and the date row up to the date's field.
    std::string head;
    // Between the date's field and the subject's.
    std::string betweenFields;
    // The date row's end, the header box's bottom edge, the body box's top edge with its
    // two blank rows, and the move to body line 1.
    std::string afterSubject;
    // Body line k's end and the blank row under it, then the move to line k + 1; after the
    // last line, the body box's bottom edge and the page's end.
    std::array<std::string, BodyLineCount> afterLine;
};

// A screen's runs from its rows: `head`, `betweenFields`, `headerEnd` (the date row's end,
// the header box's bottom edge and the body box's top edge), its blank body row, the
// body box's bottom edge and what ends every page after it (`pageEnd`: the end prompt
// of the run's end mode, if any).
PageRuns MakePageRuns(std::string head, std::string_view betweenFields, std::string_view headerEnd,
                      std::string_view blankRow, std::string_view bottomEdge,
                      std::string_view pageEnd);

// The blanks before `text` right-aligned in `width` columns (at most the subject's
// field); none before a longer text, which is written whole. They have room for a block
// copy after them.
inline std::string_view PaddingBefore(std::string_view text, std::size_t width) {
    static constexpr auto Blanks = [] {
        std::array<char, SubjectFieldWidth + CopyBlock> blanks{};
        blanks.fill(' ');
        return blanks;
    }();
    static_assert(DateFieldWidth <= SubjectFieldWidth);
    return {Blanks.data(), text.size() < width ? width - text.size() : 0};
}

// Where a piece of a page comes from: the run's own bytes (its runs, colour sequences and
// padding, each with room for a block copy after it), or the page's texts.
enum class PieceSource { Run, Text };

// Records 1 to 27 of one page, as its pieces in order, each handed to `put` with its
// source: the runs and the page's texts; with `colors` (the ANSI screen), each text after
// its colour sequence.
template <typename Put>
void ForEachPiece(const PageRuns& runs, const NewsPageView& page, const PageColors* colors,
                  Put&& put) {
    constexpr PieceSource Run = PieceSource::Run;
    constexpr PieceSource Text = PieceSource::Text;
    put(runs.head, Run);
    if (colors != nullptr) put(colors->DateSequence, Run);
    put(PaddingBefore(page[DateLine], DateFieldWidth), Run);
    put(page[DateLine], Text);
    put(runs.betweenFields, Run);
    if (colors != nullptr) put(colors->SubjectSequence, Run);
    put(PaddingBefore(page[SubjectLine], SubjectFieldWidth), Run);
    put(page[SubjectLine], Text);
    put(runs.afterSubject, Run);
    for (int k = 1; k <= BodyLineCount; ++k) {
        if (colors != nullptr) put(colors->LineSequences[k - 1], Run);
        put(page[LineTextLine(k)], Text);
        put(runs.afterLine[k - 1], Run);
    }
}

// The most bytes a page can have with these runs: every text at the longest a line is read.
std::size_t MostPageBytes(const PageRuns& runs, bool withColors);

// Writes the page at `to`, which has room for MostPageBytes (which counts the room a
// block copy needs past the page); returns the end of the page.
char* CopyPage(const PageRuns& runs, const NewsPageView& page, const PageColors* colors, char* to);

} // namespace kelva
