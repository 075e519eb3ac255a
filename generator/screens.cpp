#include "generator/screens.h"

#include "data_files/data_file_names.h"
#include "data_files/line_file.h"
#include "data_files/news_file.h"
#include "generator/ansi_page.h"
#include "generator/plain_page.h"
#include "platform/base/run_error.h"
#include "platform/files/folder_lock.h"
#include "platform/files/host_names.h"
#include "platform/files/safe_replace.h"

namespace kelva {

namespace {

// Both screens may go to the standard output; each piece is handed on at once there, so
// that they keep their order.
void Put(DosFile& file, std::string& piece) {
    WriteBytes(file, piece);
    if (file.standardStream) FlushFile(file);
    piece.clear();
}

void WritePage(DosFile& ansi, DosFile& plain, EndMode endMode, const NewsPage& page,
               const PageColors& colors, std::string& piece) {
    AppendAnsiPage(piece, page, colors);
    Put(ansi, piece);
    AppendPlainPage(piece, page);
    Put(plain, piece);
    if (endMode == EndMode::ReturnPrompt) {
        AppendAnsiReturnPrompt(piece);
        Put(ansi, piece);
        AppendPlainReturnPrompt(piece);
        Put(plain, piece);
    } else if (endMode == EndMode::WaitPrompt) {
        AppendAnsiWaitPrompt(piece);
        Put(ansi, piece);
        AppendPlainWaitPrompt(piece);
        Put(plain, piece);
        AppendAnsiCountdown(piece);
        Put(ansi, piece);
    }
}

// The data file a screen path names in the current folder in any letter case (the
// case-blind look-up would make such a screen the data file from the next run on), or
// nullptr.
const char* DataFileNamedBy(const std::string& path) {
    static const struct {
        const char* name;
        const char* what;
    } dataFiles[] = {{ConfigFileName, "the configuration file"},
                     {NewsFileName, "the news file"},
                     {NewsCopyName, "the news file's copy"}};
    if (!SameFile(FolderOf(path), ".")) return nullptr;
    for (const auto& data : dataFiles)
        if (SameNameCaseBlind(BaseOf(path), data.name)) return data.what;
    return nullptr;
}

// A screen path naming a data file would empty it, and two paths naming one file would
// interleave the pages: refused before anything is written.
void RefuseDataFilesAsScreens(const GeneratorSettings& settings, const std::string& newsPath) {
    const std::string& ansiPath = settings.ansiFileName;
    const std::string configPath = HostFileName(ConfigNameGeneratorReads);
    const struct {
        const std::string& path;
        const char* other;
    } screens[] = {{ansiPath, nullptr}, {settings.asciiFileName, "the ANSI screen file"}};
    for (const auto& screen : screens) {
        if (screen.path.empty()) continue;
        std::string clash;
        if (!configPath.empty() && SameFile(screen.path, configPath))
            clash = "the configuration file";
        else if (SameFile(screen.path, newsPath))
            clash = "the news file";
        else if (const char* data = DataFileNamedBy(screen.path))
            clash = data;
        else if (screen.other != nullptr && !ansiPath.empty() && SameFile(screen.path, ansiPath))
            clash = screen.other;
        if (!clash.empty())
            RunError(ErrAccessDenied, "create " + screen.path + ", which is " + clash);
    }
}

} // namespace

void GenerateScreens(const GeneratorSettings& settings) {
    // Shared with other readers while the news is read: a save waits, so the pages are
    // one version of the file.
    FolderLock newsLock(LockKind::Shared, NewsFileName);
    DosFile news;
    OpenRead(news, NewsFileName);
    RefuseDataFilesAsScreens(settings, news.path);
    // Each screen file is written into a temporary file beside it and put in place whole
    // at the end of a good run; a failed run leaves the old screens as they were.
    Replacement ansiFile;
    Replacement plainFile;
    BeginReplace(ansiFile, settings.ansiFileName, NameLookup::AsGiven);
    BeginReplace(plainFile, settings.asciiFileName, NameLookup::AsGiven);
    int pageCounter = 0;
    PageColors colors = RunStartColors();
    NewsPage page;
    std::string piece;
    for (;;) {
        DosFile ansi;
        DosFile plain;
        OpenReplacementPart(ansi, ansiFile);
        OpenReplacementPart(plain, plainFile);
        ++pageCounter;
        ReadNextNewsPage(news, page);
        LookUpPageColors(page, colors);
        const bool hasSubject = !page[SubjectLine].empty();
        if (hasSubject) WritePage(ansi, plain, settings.endMode, page, colors, piece);
        CloseFile(ansi);
        CloseFile(plain);
        if (!hasSubject || AtEndOfFile(news)) break;
    }
    CloseFile(news);
    newsLock.Release();
    // Both synced before either is renamed: the two renames follow each other closely.
    SyncReplacement(ansiFile);
    SyncReplacement(plainFile);
    FinishReplace(ansiFile);
    FinishReplace(plainFile);
}

} // namespace kelva
