#include "data_files/news_file.h"

#include "data_files/data_file_names.h"
#include "data_files/line_file.h"
#include "platform/files/safe_replace.h"

#include <vector>

namespace kelva {

namespace {

constexpr int DefaultNewsLineCount = 250;
// Pages are copied in halves of 12 lines: read 12, write 12.
constexpr int HalfBlockLineCount = NewsPageLineCount / 2;

using HalfBlock = std::array<std::string, HalfBlockLineCount>;

void CopyHalfBlock(DosFile& from, DosFile& to, HalfBlock& lines) {
    for (std::string& line : lines)
        ReadLine(from, line);
    for (const std::string& line : lines)
        WriteLine(to, line);
}

// One page of 24 lines through the line reader, padded with empty lines past the end.
void CopyBlock(DosFile& from, DosFile& to, HalfBlock& lines) {
    CopyHalfBlock(from, to, lines);
    CopyHalfBlock(from, to, lines);
}

// The temporary copy goes back byte for byte: it already holds whole pages, and a
// second pass through the line reader would cut the file at a Ctrl-Z inside a line.
void CopyBytes(DosFile& from, DosFile& to) {
    std::vector<char> chunk(64 * 1024);
    while (const std::size_t n = ReadBytes(from, chunk.data(), chunk.size()))
        WriteBytes(to, std::string_view(chunk.data(), n));
}

} // namespace

void WriteDefaultNews() {
    DosFile file;
    OpenCreate(file, NewsFileName, NameLookup::DataFile);
    for (int i = 0; i < DefaultNewsLineCount; ++i)
        WriteLine(file, "");
    CloseFile(file);
}

void ReadNextNewsPage(DosFile& file, NewsPage& page) {
    for (std::string& line : page)
        ReadLine(file, line);
}

NewsPage ReadNewsPage(int n) {
    NewsPage page;
    DosFile file;
    OpenRead(file, NewsFileName, NameLookup::DataFile);
    for (int i = 0; i < n; ++i)
        ReadNextNewsPage(file, page);
    CloseFile(file);
    return page;
}

void ReplaceNewsPage(int n, const NewsPage& page) {
    DosFile news;
    DosFile temp;
    HalfBlock lines;
    OpenRead(news, NewsNameSaveReads, NameLookup::DataFile);
    // The copy is a new file with the news file's permissions, never written through a
    // link under its name; read back below from the very file written here, so that a
    // second save running beside this one cannot slip its copy in between.
    ReplaceOptions copyOptions;
    copyOptions.links = LinkRule::Replace;
    copyOptions.permissionsOf = &news;
    copyOptions.readBack = true;
    Replacement copy;
    OpenReplace(temp, copy, NewsCopyName, NameLookup::DataFile, copyOptions);
    for (int i = 1; i < n; ++i)
        CopyBlock(news, temp, lines);
    for (const std::string& line : page)
        WriteLine(temp, line);
    NewsPage oldPage;
    ReadNextNewsPage(news, oldPage);
    do {
        CopyBlock(news, temp, lines);
    } while (!AtEndOfFile(news));
    CloseFile(news);
    ReadBackReplaced(temp, copy);

    Replacement newsReplacement;
    OpenReplace(news, newsReplacement, NewsFileName, NameLookup::DataFile);
    CopyBytes(temp, news);
    CloseFile(temp);
    CloseFile(news);
    FinishReplace(newsReplacement);
}

} // namespace kelva
