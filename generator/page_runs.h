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
    // last line, the body box's bottom edge.
    std::array<std::string, BodyLineCount> afterLine;
};

// A screen's runs from its rows: `head`, `betweenFields`, `headerEnd` (the date row's end,
// the header box's bottom edge and the body box's top edge), its blank body row and the
// body box's bottom edge.
PageRuns MakePageRuns(std::string head, std::string_view betweenFields, std::string_view headerEnd,
                      std::string_view blankRow, std::string_view bottomEdge);

// Records 1 to 27 of one page, as its pieces in order: the runs and the page's texts;
// with `colors` (the ANSI screen), each text after its colour sequence. The pieces point
// into `runs`, `page` and `colors`, and are valid while those stay as they are.
struct PagePieces {
    static constexpr std::size_t Count = 9 + 3 * BodyLineCount;
    // Left unset until PiecesOfPage sets every one: a page is made twice for each page
    // of the news, and clearing them first costs more than the rest of the making.
    struct Piece {
        const char* data;
        std::size_t size;
    };
    Piece pieces[Count];
    std::size_t size = 0; // all the pieces' bytes
};
PagePieces PiecesOfPage(const PageRuns& runs, const NewsPage& page, const PageColors* colors);
// Copies the pieces one after the other to `to`, which has room for `page.size` bytes.
void CopyPieces(const PagePieces& page, char* to);

} // namespace kelva
