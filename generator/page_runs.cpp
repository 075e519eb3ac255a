#include "generator/page_runs.h"

#include "data_files/line_file.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace kelva {

namespace {

// A text copied, exactly: it has no room after it for a block copy. Nearly all are short
// lines, copied in place as two blocks of a fixed size that overlap in the middle, which
// costs less than a library call each.
inline void CopyPiece(char* to, const char* from, std::size_t n) {
    const auto twoBlocks = [to, from, n](auto block) {
        constexpr std::size_t size = decltype(block)::value;
        std::memcpy(to, from, size);
        std::memcpy(to + n - size, from + n - size, size);
    };
    if (n >= 16) {
        if (n > 128)
            std::memcpy(to, from, n);
        else if (n >= 64)
            twoBlocks(std::integral_constant<std::size_t, 64>{});
        else if (n >= 32)
            twoBlocks(std::integral_constant<std::size_t, 32>{});
        else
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

} // namespace

PageRuns MakePageRuns(std::string head, std::string_view betweenFields, std::string_view headerEnd,
                      std::string_view blankRow, std::string_view bottomEdge,
                      std::string_view pageEnd) {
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
        if (k < BodyLineCount) {
            AppendBodyCursor(run, k + 1);
        } else {
            run.append(bottomEdge);
            run.append(pageEnd);
        }
    }
    // Room for the block copy: a string's storage holds its capacity.
    const auto leaveRoom = [](std::string& run) { run.reserve(run.size() + CopyBlock); };
    leaveRoom(runs.head);
    leaveRoom(runs.betweenFields);
    leaveRoom(runs.afterSubject);
    for (std::string& run : runs.afterLine)
        leaveRoom(run);
    return runs;
}

std::size_t MostPageBytes(const PageRuns& runs, bool withColors) {
    std::size_t most = runs.head.size() + runs.betweenFields.size() + runs.afterSubject.size();
    for (const std::string& run : runs.afterLine)
        most += run.size();
    // A padded field is as wide as its field or its text.
    most += std::max<std::size_t>(DateFieldWidth, MaxLineLength) +
            std::max<std::size_t>(SubjectFieldWidth, MaxLineLength) + BodyLineCount * MaxLineLength;
    if (withColors) most += (2 + BodyLineCount) * LongestColorSequence;
    return most + CopyBlock;
}

char* CopyPage(const PageRuns& runs, const NewsPageView& page, const PageColors* colors, char* to) {
    ForEachPiece(runs, page, colors, [&to](std::string_view piece, PieceSource source) {
        // A text stands where the news file's line was read, with no room after it.
        if (source == PieceSource::Text) {
            CopyPiece(to, piece.data(), piece.size());
            to += piece.size();
        } else {
            CopyInBlocks(to, piece);
        }
    });
    return to;
}

} // namespace kelva
