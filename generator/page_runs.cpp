#include "generator/page_runs.h"

#include <cstring>
#include <utility>

namespace kelva {

namespace {

// The widest field's padding: a right-aligned text's blanks are the first ones of these.
constexpr std::string_view Blanks = "                                                          ";
static_assert(Blanks.size() == SubjectFieldWidth && DateFieldWidth <= SubjectFieldWidth);

// The blanks before `text` right-aligned in `width` columns; none before a longer text,
// which is written whole.
std::string_view PaddingBefore(std::string_view text, std::size_t width) {
    return Blanks.substr(0, text.size() < width ? width - text.size() : 0);
}

// The plain screen's: no sequence before any text.
constexpr PageColors NoColors{};

} // namespace

PageRuns MakePageRuns(std::string head, std::string_view betweenFields, std::string_view headerEnd,
                      std::string_view blankRow, std::string_view bottomEdge) {
    PageRuns runs;
    runs.head = std::move(head);
    runs.betweenFields = betweenFields;
    runs.afterSubject = headerEnd;
    runs.afterSubject.append(blankRow);
    runs.afterSubject.append(blankRow);
    AppendBodyCursor(runs.afterSubject, 1);
    for (int k = 1; k <= BodyLineCount; ++k) {
        std::string& run = runs.afterLine[k - 1];
        EndRecord(run);
        run.append(blankRow);
        if (k < BodyLineCount)
            AppendBodyCursor(run, k + 1);
        else
            run.append(bottomEdge);
    }
    return runs;
}

PagePieces PiecesOfPage(const PageRuns& runs, const NewsPage& page, const PageColors* colors) {
    // The page in order: the texts between the runs, each after its colour sequence (none
    // on the plain screen).
    const PageColors& color = colors != nullptr ? *colors : NoColors;
    PagePieces out;
    out.pieces = {
        runs.head,
        color.DateSequence,
        PaddingBefore(page[DateLine], DateFieldWidth),
        page[DateLine],
        runs.betweenFields,
        color.SubjectSequence,
        PaddingBefore(page[SubjectLine], SubjectFieldWidth),
        page[SubjectLine],
        runs.afterSubject,
    };
    static_assert(PagePieces::Count == 9 + 3 * BodyLineCount);
    std::size_t at = 9;
    for (int k = 1; k <= BodyLineCount; ++k) {
        out.pieces[at++] = color.LineSequences[k - 1];
        out.pieces[at++] = page[LineTextLine(k)];
        out.pieces[at++] = runs.afterLine[k - 1];
    }
    for (std::string_view piece : out.pieces)
        out.size += piece.size();
    return out;
}

void CopyPieces(const PagePieces& page, char* to) {
    // An empty piece (a colour not set yet) may have no data at all: nothing to copy.
    for (std::string_view piece : page.pieces) {
        if (piece.empty()) continue;
        std::memcpy(to, piece.data(), piece.size());
        to += piece.size();
    }
}

} // namespace kelva
