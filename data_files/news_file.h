// The news file "Kelva.txt": pages of 24 lines (date colour, date, subject colour,
// subject, then colour and text of body lines 1 to 10). Like the file layer below it, a
// failure ends the program through the run-error exit; a caller never sees one.
#pragma once

#include "platform/files/dos_file.h"

#include <array>
#include <string>
#include <string_view>

namespace kelva {

constexpr int NewsPageLineCount = 24;

// Page lines (0-based) of the named fields; body line k (1-10) has its colour at
// LineColorLine(k) and its text at LineTextLine(k).
enum NewsLine : int {
    DateColorLine = 0,
    DateLine = 1,
    SubjectColorLine = 2,
    SubjectLine = 3,
};
constexpr int LineColorLine(int k) {
    return 2 + 2 * k;
}
constexpr int LineTextLine(int k) {
    return 3 + 2 * k;
}

using NewsPage = std::array<std::string, NewsPageLineCount>;

// Creates (or empties) "Kelva.txt" with 250 empty lines.
void WriteDefaultNews();

// Reads the next 24 lines of an open news file into `page`, in page-line order; lines
// past the end of the file are empty. The generator reads its pages this way.
void ReadNextNewsPage(DosFile& file, NewsPage& page);

// The same page lines without copies where they stand among the bytes read ahead: each
// line of `view` points into the file's buffer or into `store`, valid until the file is
// read again or `store` changes.
using NewsPageView = std::array<std::string_view, NewsPageLineCount>;
void ReadNextNewsPage(DosFile& file, NewsPage& store, NewsPageView& view);

// Page n (1-10) of "Kelva.txt"; lines past the end of the file are empty.
NewsPage ReadNewsPage(int n);

// Rewrites "Kelva.txt" with page n replaced, through the temporary copy "KELVA1.TXT",
// which stays on disk. Both steps follow the file layer's safe-replace rule.
void ReplaceNewsPage(int n, const NewsPage& page);

} // namespace kelva
