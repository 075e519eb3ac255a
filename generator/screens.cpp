#include "generator/screens.h"

#include "data_files/line_file.h"
#include "data_files/news_file.h"
#include "generator/ansi_page.h"
#include "generator/plain_page.h"
#include "platform/base/run_error.h"

namespace kelva {

std::string EndMode;
std::string AnsiFileName;
std::string AsciiFileName;

namespace {

// The current sequences carry over from line to line and from page to page.
void LookUpPageColors(const NewsPage& page, PageColors& colors) {
    std::string_view line = colors.LineSequences[BodyLineCount - 1];
    for (int k = 1; k <= BodyLineCount; ++k) {
        LookUpColorCode(page[LineColorLine(k)], line);
        colors.LineSequences[k - 1] = line;
    }
    LookUpColorCode(page[DateColorLine], colors.DateSequence);
    LookUpColorCode(page[SubjectColorLine], colors.SubjectSequence);
}

// Both screens may go to the standard output; each piece is handed on at once there, so
// that they keep their order.
void Put(DosFile& file, std::string& piece) {
    WriteBytes(file, piece);
    if (file.standardStream) FlushFile(file);
    piece.clear();
}

void WritePage(DosFile& ansi, DosFile& plain, const NewsPage& page, const PageColors& colors,
               std::string& piece) {
    AppendAnsiPage(piece, page, colors);
    Put(ansi, piece);
    AppendPlainPage(piece, page);
    Put(plain, piece);
    if (EndMode == "R") {
        AppendAnsiReturnPrompt(piece);
        Put(ansi, piece);
        AppendPlainReturnPrompt(piece);
        Put(plain, piece);
    } else if (EndMode == "W") {
        AppendAnsiWaitPrompt(piece);
        Put(ansi, piece);
        AppendPlainWaitPrompt(piece);
        Put(plain, piece);
        AppendAnsiCountdown(piece);
        Put(ansi, piece);
    }
}

// A screen path naming a data file would empty it, and two paths naming one file would
// interleave the pages: refused before anything is written.
void RefuseDataFilesAsScreens(const std::string& newsPath) {
    const std::string configPath = HostFileName("Kelva.Cfg");
    const struct {
        const std::string& path;
        const char* other;
    } screens[] = {{AnsiFileName, nullptr}, {AsciiFileName, "the ANSI screen file"}};
    for (const auto& screen : screens) {
        if (screen.path.empty()) continue;
        std::string clash;
        if (!configPath.empty() && SameFile(screen.path, configPath))
            clash = "the configuration file";
        else if (SameFile(screen.path, newsPath))
            clash = "the news file";
        else if (screen.other != nullptr && !AnsiFileName.empty() &&
                 SameFile(screen.path, AnsiFileName))
            clash = screen.other;
        if (!clash.empty())
            RunError(ErrAccessDenied, "create " + screen.path + ", which is " + clash);
    }
}

} // namespace

void InitScreens() {
    EndMode.clear();
    AnsiFileName.clear();
    AsciiFileName.clear();
}

void GenerateScreens() {
    DosFile news;
    OpenRead(news, "Kelva.txt");
    RefuseDataFilesAsScreens(news.path);
    // Each screen file is written into a temporary file beside it and put in place whole
    // at the end of a good run; a failed run leaves the old screens as they were.
    Replacement ansiFile;
    Replacement plainFile;
    BeginReplace(ansiFile, AnsiFileName, NameLookup::AsGiven);
    BeginReplace(plainFile, AsciiFileName, NameLookup::AsGiven);
    int pageCounter = 0;
    PageColors colors;
    colors.LineSequences.fill(FirstLineSequence);
    NewsPage page;
    std::string piece;
    // Opened and closed for every page, with the same two buffers throughout.
    DosFile ansi;
    DosFile plain;
    for (;;) {
        OpenReplacementPart(ansi, ansiFile);
        OpenReplacementPart(plain, plainFile);
        ++pageCounter;
        ReadNextNewsPage(news, page);
        LookUpPageColors(page, colors);
        const bool hasSubject = !page[SubjectLine].empty();
        if (hasSubject) WritePage(ansi, plain, page, colors, piece);
        CloseFile(ansi);
        CloseFile(plain);
        if (!hasSubject || AtEndOfFile(news)) break;
    }
    CloseFile(news);
    // Both synced before either is renamed: the two renames follow each other closely.
    SyncReplacement(ansiFile);
    SyncReplacement(plainFile);
    FinishReplace(ansiFile);
    FinishReplace(plainFile);
}

} // namespace kelva
