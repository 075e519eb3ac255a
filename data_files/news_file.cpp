#include "data_files/news_file.h"

#include "data_files/data_file_names.h"
#include "data_files/line_file.h"
#include "platform/files/folder_lock.h"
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
    FolderLock lock(LockKind::Exclusive, NewsFileName);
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
    FolderLock lock(LockKind::Shared, NewsFileName);
    DosFile file;
    OpenRead(file, NewsFileName, NameLookup::DataFile);
    for (int i = 0; i < n; ++i)
        ReadNextNewsPage(file, page);
    CloseFile(file);
    return page;
}

void ReplaceNewsPage(int n, const NewsPage& page) {
    // One save at a time, and no reader in between: from the read of the news file to the
    // rename of its new version, so that two saves of different pages keep both pages.
    FolderLock lock(LockKind::Exclusive, NewsNameSaveReads);
    DosFile news;
    DosFile temp;
    HalfBlock lines;
    OpenRead(news, NewsNameSaveReads, NameLookup::DataFile);
    const FileIdentity newsFile = IdentityOf(news);
    // The copy is a new file with the news file's permissions, never written through a
    // link under its name nor in place onto the news file itself (a hard link of it in a
    // folder that takes no new file); read back below from the very file written here.
    ReplaceOptions copyOptions;
    copyOptions.links = LinkRule::Replace;
    copyOptions.permissionsOf = &news;
    copyOptions.readBack = true;
    copyOptions.neverInPlaceOnto = newsFile;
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

    // The news file replaced must be the one read.
    ReplaceOptions newsOptions;
    newsOptions.wasRead = newsFile;
    Replacement newsReplacement;
    OpenReplace(news, newsReplacement, NewsFileName, NameLookup::DataFile, newsOptions);
    CopyBytes(temp, news);
    CloseFile(temp);
    CloseFile(news);
    FinishReplace(newsReplacement);
}

} // namespace kelva
