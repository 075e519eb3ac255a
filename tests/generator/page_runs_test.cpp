// A page copied in one pass: the same bytes as its pieces one after another, for texts of
// every length a line can have, each standing at the very end of its storage and the page
// copied into room of exactly its most bytes (under the sanitizer, a copy that reads or
// writes past what it may fails here).
#include "generator/page_runs.h"

#include "data_files/line_file.h"
#include "generator/ansi_page.h"
#include "generator/plain_page.h"
#include "screens/board_profile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kelva {
namespace {

// The page's lines, each in storage of its own that ends where the line ends.
struct StoredPage {
    std::vector<std::unique_ptr<char[]>> storage;
    NewsPageView view{};

    void Set(int line, const std::string& text) {
        storage.push_back(std::make_unique<char[]>(text.size()));
        text.copy(storage.back().get(), text.size());
        view[line] = {storage.back().get(), text.size()};
    }
};

std::string Pieces(const PageRuns& runs, const NewsPageView& page, const PageColors* colors) {
    std::string out;
    ForEachPiece(runs, page, colors,
                 [&out](std::string_view piece, PieceSource) { out.append(piece); });
    return out;
}

std::string Copied(const PageRuns& runs, const NewsPageView& page, const PageColors* colors) {
    const std::size_t most = MostPageBytes(runs, colors != nullptr);
    const auto room = std::make_unique<char[]>(most);
    const char* end = CopyPage(runs, page, colors, room.get());
    return std::string(room.get(), static_cast<std::size_t>(end - room.get()));
}

TEST(PageRuns, APageCopiedInOnePassIsItsPiecesForTextsOfEveryLength) {
    std::string prompt;
    AppendAnsiWaitPrompt(prompt);
    for (const std::string& pageEnd : {std::string(), prompt}) {
        const PageRuns ansi = AnsiPageRuns(DefaultBoard, pageEnd);
        const PageRuns plain = PlainPageRuns(DefaultBoard, pageEnd);
        PageColors colors = RunStartColors();
        for (std::size_t length = 0; length <= MaxLineLength; ++length) {
            StoredPage page;
            // Colour codes that change the sequences from page to page, and some that
            // leave them as they were.
            const int code = static_cast<int>(length % 17);
            for (int line = 0; line < NewsPageLineCount; ++line) {
                const bool colorLine = line == DateColorLine || line == SubjectColorLine ||
                                       (line >= 4 && line % 2 == 0);
                if (colorLine)
                    page.Set(line, code == 0 ? std::string() : std::to_string((code + line) % 16));
                else
                    page.Set(line, std::string(length, static_cast<char>('a' + line)));
            }
            LookUpPageColors(page.view, colors);
            SCOPED_TRACE(length);
            EXPECT_EQ(Copied(ansi, page.view, &colors), Pieces(ansi, page.view, &colors));
            EXPECT_EQ(Copied(plain, page.view, nullptr), Pieces(plain, page.view, nullptr));
        }
    }
}

} // namespace
} // namespace kelva
