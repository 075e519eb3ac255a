#include "generator/screens.h"

#include "common/line_file.h"
#include "common/news_file.h"
#include "generator/ansi_page.h"
#include "generator/plain_page.h"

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

void OpenScreenFile(DosFile& file, const std::string& path, int pageCounter) {
    if (pageCounter == 0)
        OpenCreate(file, path, NameLookup::AsGiven);
    else
        OpenAppend(file, path, NameLookup::AsGiven);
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

} // namespace

void InitScreens() {
    EndMode.clear();
    AnsiFileName.clear();
    AsciiFileName.clear();
}

void GenerateScreens() {
    DosFile news;
    OpenRead(news, "Kelva.txt");
    int pageCounter = 0;
    PageColors colors;
    colors.LineSequences.fill(FirstLineSequence);
    NewsPage page;
    std::string piece;
    for (;;) {
        DosFile ansi;
        DosFile plain;
        OpenScreenFile(ansi, AnsiFileName, pageCounter);
        OpenScreenFile(plain, AsciiFileName, pageCounter);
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
}

} // namespace kelva
