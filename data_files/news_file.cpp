#include "data_files/news_file.h"

#include "data_files/data_file_names.h"
#include "data_files/line_file.h"
#include "platform/files/folder_lock.h"
#include "platform/files/safe_replace.h"

#include <string_view>

namespace kelva {

namespace {

constexpr int DefaultNewsLineCount = 250;

// The temporary copy goes back byte for byte: it already holds whole pages, and a
// second pass through the line reader would cut the file at a Ctrl-Z inside a line.
void CopyBytes(DosFile& from, DosFile& to) {
    for (std::string_view bytes; !(bytes = BufferedBytes(from)).empty();) {
        WriteBytes(to, bytes);
        ConsumeBytes(from, bytes.size());
    }
}

} // namespace

void WriteDefaultNews() {
    WriteEmptyDataFile(NewsFileName, DefaultNewsLineCount);
}

void ReadNextNewsPage(DosFile& file, NewsPage& page) {
    for (std::string& line : page)
        ReadLine(file, line);
}

void ReadNextNewsPage(DosFile& file, NewsPage& store, NewsPageView& view) {
    if (TakeBufferedLines(file, view.data(), view.size())) return;
    for (std::size_t i = 0; i < view.size(); ++i) {
        ReadLine(file, store[i]);
        view[i] = store[i];
    }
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
        CopyLines(news, temp, NewsPageLineCount);
    for (const std::string& line : page)
        WriteLine(temp, line);
    NewsPage oldPage;
    ReadNextNewsPage(news, oldPage);
    do {
        CopyLines(news, temp, NewsPageLineCount);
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
