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

std::string_view BuildPage(std::string& room, const PageRuns& runs, const NewsPage& page,
                           const PageColors* colors) {
    // The page in order: the texts between the runs, each after its colour sequence (none
    // on the plain screen). Sized first, so that the page is copied once, straight to its
    // place; the room is kept from page to page and grows only for a larger page.
    const PageColors& color = colors != nullptr ? *colors : NoColors;
    constexpr std::size_t HeaderPieces = 9;
    std::array<std::string_view, HeaderPieces + 3 * BodyLineCount> pieces = {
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
    std::size_t at = HeaderPieces;
    for (int k = 1; k <= BodyLineCount; ++k) {
        pieces[at++] = color.LineSequences[k - 1];
        pieces[at++] = page[LineTextLine(k)];
        pieces[at++] = runs.afterLine[k - 1];
    }
    std::size_t size = 0;
    for (std::string_view piece : pieces)
        size += piece.size();
    if (room.size() < size) room.resize(size);
    char* to = room.data();
    // An empty piece (a colour not set yet) may have no data at all: nothing to copy.
    for (std::string_view piece : pieces) {
        if (piece.empty()) continue;
        std::memcpy(to, piece.data(), piece.size());
        to += piece.size();
    }
    return {room.data(), size};
}

} // namespace kelva
