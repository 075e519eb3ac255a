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
#include "screens/sauce.h"

namespace kelva {

namespace {

// One screen file while it is written: the safe replacement, the part of the current
// page, the bytes written so far (the size the SAUCE record gives) and its kind of screen.
struct Screen {
    Replacement replacement;
    DosFile part;
    std::uint64_t size = 0;
    std::uint8_t sauceType = SauceAnsi;
};

// Both screens may go to the standard output; each piece is handed on at once there, so
// that they keep their order.
void Put(Screen& screen, std::string_view bytes) {
    WriteBytes(screen.part, bytes);
    screen.size += bytes.size();
    if (screen.part.standardStream) FlushFile(screen.part);
}

// What every page of a run writes besides its own texts, made once from the board's
// profile and the end mode: the pages' runs, the end prompt (where the mode has one)
// closing each page's last run.
struct RunParts {
    PageRuns ansiPage;
    PageRuns plainPage;
    std::size_t ansiMost = 0; // MostPageBytes of each
    std::size_t plainMost = 0;
};

RunParts MakeRunParts(const GeneratorSettings& settings) {
    const BoardProfile& board = *settings.board;
    std::string ansiEnd;
    std::string plainEnd;
    if (settings.endMode == EndMode::ReturnPrompt) {
        AppendAnsiReturnPrompt(ansiEnd, board);
        AppendPlainReturnPrompt(plainEnd, board);
    } else if (settings.endMode == EndMode::WaitPrompt) {
        AppendAnsiWaitPrompt(ansiEnd);
        AppendAnsiCountdown(ansiEnd, board);
        AppendPlainWaitPrompt(plainEnd, board);
    }
    RunParts parts{AnsiPageRuns(board, ansiEnd), PlainPageRuns(board, plainEnd), 0, 0};
    parts.ansiMost = MostPageBytes(parts.ansiPage, true);
    parts.plainMost = MostPageBytes(parts.plainPage, false);
    return parts;
}

// A page goes straight to its place in the part's buffer, copied once; where the buffer
// could not hold the longest page these runs make (`most` bytes), piece by piece.
void PutPage(Screen& screen, const PageRuns& runs, std::size_t most, const NewsPageView& page,
             const PageColors* colors) {
    char* to = WriteRoom(screen.part, most);
    if (to == nullptr) {
        ForEachPiece(runs, page, colors,
                     [&screen](std::string_view piece, PieceSource) { Put(screen, piece); });
        return;
    }
    const std::size_t size = static_cast<std::size_t>(CopyPage(runs, page, colors, to) - to);
    CommitBytes(screen.part, size);
    screen.size += size;
    if (screen.part.standardStream) FlushFile(screen.part);
}

void WritePage(Screen& ansi, Screen& plain, const RunParts& parts, const NewsPageView& page,
               const PageColors& colors) {
    PutPage(ansi, parts.ansiPage, parts.ansiMost, page, &colors);
    PutPage(plain, parts.plainPage, parts.plainMost, page, nullptr);
}

// Byte 26 and the record after a screen of `size` bytes.
void PutSauce(Screen& screen, const GeneratorSettings& settings, const std::string& date,
              std::uint64_t size) {
    SauceRecord record;
    record.title = settings.boardName + " News";
    record.author = settings.sysopName;
    record.group = settings.boardName;
    record.date = date;
    record.fileSize = SauceFileSize(size);
    record.fileType = screen.sauceType;
    std::string piece;
    AppendSauce(piece, record);
    Put(screen, piece);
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
    OpenRead(news, NewsFileName, NameLookup::DataFile);
    RefuseDataFilesAsScreens(settings, news.path);
    // Both screens on the standard output make one stream, which a board would show as
    // one file: it gets the board's file start once and one record, at its end.
    const bool oneStream = settings.ansiFileName.empty() && settings.asciiFileName.empty();
    const std::string date = SauceDateToday();
    // Each screen file is written into a temporary file beside it and put in place whole
    // at the end of a good run; a failed run leaves the old screens as they were.
    Screen ansi;
    Screen plain;
    plain.sauceType = SaucePlainText;
    BeginReplace(ansi.replacement, settings.ansiFileName, NameLookup::AsGiven);
    BeginReplace(plain.replacement, settings.asciiFileName, NameLookup::AsGiven);
    PageColors colors = RunStartColors();
    NewsPage store; // a page's lines that did not stand whole in the news file's buffer
    NewsPageView page;
    const RunParts parts = MakeRunParts(settings);
    // Each page is written through parts of its own, one of each screen, with the same two
    // records and buffers throughout.
    OpenReplacementPart(ansi.part, ansi.replacement);
    OpenReplacementPart(plain.part, plain.replacement);
    Put(ansi, settings.board->fileStart);
    if (!oneStream) Put(plain, settings.board->fileStart);
    for (;;) {
        ReadNextNewsPage(news, store, page);
        LookUpPageColors(page, colors);
        const bool hasSubject = !page[SubjectLine].empty();
        if (hasSubject) WritePage(ansi, plain, parts, page, colors);
        const bool last = !hasSubject || AtEndOfFile(news);
        if (last && settings.sauce) {
            if (oneStream) {
                PutSauce(ansi, settings, date, ansi.size + plain.size);
            } else {
                PutSauce(ansi, settings, date, ansi.size);
                PutSauce(plain, settings, date, plain.size);
            }
        }
        if (last) break;
        NextReplacementPart(ansi.part, ansi.replacement);
        NextReplacementPart(plain.part, plain.replacement);
    }
    CloseFile(ansi.part);
    CloseFile(plain.part);
    CloseFile(news);
    newsLock.Release();
    // Both synced before either is renamed: the two renames follow each other closely.
    SyncReplacement(ansi.replacement);
    SyncReplacement(plain.replacement);
    FinishReplace(ansi.replacement);
    FinishReplace(plain.replacement);
}

} // namespace kelva
