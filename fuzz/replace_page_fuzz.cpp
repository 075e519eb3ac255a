// ReplaceNewsPage on an arbitrary news file, page number and page: the new file is a
// whole number of pages and at least one page longer than the page saved; before the
// page stand the old lines cut to 255 bytes (empty past the old end); the page stands
// in place; after it come the old lines that followed the page, padded with empty lines
// to a whole page. The temporary copy holds the same bytes and nothing else is left.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data_files/news_file.h"
#include "fuzz/fuzz_support.h"

namespace {

using kelva::NewsPage;
using kelva::NewsPageLineCount;

constexpr std::size_t PageLines = NewsPageLineCount;

// The texts of a page: Ctrl-Z and lone LFs may stand in them too.
NewsPage PageTexts(const std::string& bytes) {
    const std::vector<std::string> texts = kelva::fuzz::TextsOf(bytes, PageLines);
    NewsPage page;
    std::copy(texts.begin(), texts.end(), page.begin());
    return page;
}

// The file splits into lines at its CRs: old lines hold none, and neither do the page's.
std::vector<std::string> SplitAtLineEnds(const std::string& bytes) {
    using kelva::fuzz::Require;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t cr = bytes.find('\r', start);
        Require(cr != std::string::npos, "the file ends with a line end");
        Require(cr + 1 < bytes.size() && bytes[cr + 1] == '\n', "every line ends with CR LF");
        lines.push_back(bytes.substr(start, cr - start));
        start = cr + 2;
    }
    return lines;
}

const char* const NewsNames[] = {"Kelva.txt", "KELVA.TXT", "kelva.txt"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelva;
    using namespace kelva::fuzz;
    EnterEmptyScratchFolder();
    FuzzedDataProvider input(data, size);
    const int n = input.ConsumeIntegralInRange(1, 10);
    const std::string newsName = input.PickValueInArray(NewsNames);
    const std::size_t pageBytes = input.ConsumeIntegralInRange<std::size_t>(0, 24 * 80);
    const NewsPage page = PageTexts(input.ConsumeBytesAsString(pageBytes));
    const std::string oldBytes = input.ConsumeRemainingBytesAsString();
    WriteWholeFile(newsName, oldBytes);
    const std::vector<std::string> old = LinesOf(oldBytes);

    ReplaceNewsPage(n, page);

    const std::vector<std::string> files = ScratchFiles();
    Require(files.size() == 2, "the news file and its temporary copy, and nothing else");
    const std::string newsFile = files[0] == "KELVA1.TXT" ? files[1] : files[0];
    const std::string tempFile = files[0] == "KELVA1.TXT" ? files[0] : files[1];
    Require(tempFile == "KELVA1.TXT" || tempFile == "kelva1.txt", "the temporary copy is kept");
    const std::string result = ReadWholeFile(newsFile);
    Require(ReadWholeFile(tempFile) == result, "the temporary copy holds the new file");
    const std::vector<std::string> lines = SplitAtLineEnds(result);

    const std::size_t pageStart = PageLines * static_cast<std::size_t>(n - 1);
    Require(lines.size() % PageLines == 0, "the file is a whole number of pages");
    Require(lines.size() >= pageStart + 2 * PageLines, "the file reaches past the saved page");
    for (std::size_t i = 0; i < pageStart; ++i)
        Require(lines[i] == LineAt(old, i), "each line before the page is the old line cut to 255");
    Require(std::equal(page.begin(), page.end(), lines.begin() + pageStart),
            "the page is in place");
    const std::size_t afterPage = pageStart + PageLines;
    for (std::size_t i = afterPage; i < lines.size(); ++i)
        Require(lines[i] == LineAt(old, i), "the lines after the page are the old ones");
    const std::size_t pagesAfter = (lines.size() - afterPage) / PageLines;
    Require(pagesAfter == 1 || old.size() > afterPage + (pagesAfter - 1) * PageLines,
            "the old lines after the page are padded to one whole page, no more");
    Require(old.size() <= lines.size(), "no old line after the page is lost");
    return 0;
}
