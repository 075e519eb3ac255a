#include "generator/page_runs.h"

#include <cstring>
#include <type_traits>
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

// A piece copied. Nearly all are short (a colour sequence, a line of text, the rest of a
// row) and a page has dozens: those are copied in place as two blocks of a fixed size
// that overlap in the middle, which costs less than a library call each. An empty piece
// (a colour not set yet) may have no data at all: nothing is read then.
inline void CopyPiece(char* to, const char* from, std::size_t n) {
    const auto twoBlocks = [to, from, n](auto block) {
        constexpr std::size_t size = decltype(block)::value;
        std::memcpy(to, from, size);
        std::memcpy(to + n - size, from + n - size, size);
    };
    if (n > 128) {
        std::memcpy(to, from, n);
    } else if (n >= 64) {
        twoBlocks(std::integral_constant<std::size_t, 64>{});
    } else if (n >= 32) {
        twoBlocks(std::integral_constant<std::size_t, 32>{});
    } else if (n >= 16) {
        twoBlocks(std::integral_constant<std::size_t, 16>{});
    } else if (n >= 8) {
        twoBlocks(std::integral_constant<std::size_t, 8>{});
    } else if (n >= 4) {
        twoBlocks(std::integral_constant<std::size_t, 4>{});
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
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
    std::size_t at = 0;
    const auto add = [&out, &at](std::string_view piece) {
        out.pieces[at++] = {piece.data(), piece.size()};
        out.size += piece.size();
    };
    add(runs.head);
    add(color.DateSequence);
    add(PaddingBefore(page[DateLine], DateFieldWidth));
    add(page[DateLine]);
    add(runs.betweenFields);
    add(color.SubjectSequence);
    add(PaddingBefore(page[SubjectLine], SubjectFieldWidth));
    add(page[SubjectLine]);
    add(runs.afterSubject);
    for (int k = 1; k <= BodyLineCount; ++k) {
        add(color.LineSequences[k - 1]);
        add(page[LineTextLine(k)]);
        add(runs.afterLine[k - 1]);
    }
    return out;
}

void CopyPieces(const PagePieces& page, char* to) {
    for (const PagePieces::Piece& piece : page.pieces) {
        CopyPiece(to, piece.data, piece.size);
        to += piece.size;
    }
}

} // namespace kelva
