#include "generator/ansi_page.h"

#include "generator/screen_parts.h"
#include "platform/base/version.h"

namespace kelva {

namespace {

constexpr std::string_view BrightOnGray = "\x1b[1;37;47m";
constexpr std::string_view BlackOnGray = "\x1b[0;30;47m";
constexpr std::string_view BlackBackground = "\x1b[40m";
constexpr std::string_view ResetColors = "\x1b[0m";

// The title row, and the date row up to the date's field.
std::string Head(const BoardProfile& board) {
    std::string out("\x1b[?7h\x1b[40m\x1b[2J");
    out.append(board.pageStart);
    out.append("\x1b[0;1;47m");
    out.push_back(BoxTopLeft);
    out.append("[\x1b[0;31;47m" KELVA_PRODUCT_TITLE "\x1b[1;37m]");
    AppendRun(out, BoxHorizontal, 16);
    out.append("[\x1b[30m");
    out.append(ScreenNotice);
    out.append("\x1b[37m]");
    out.push_back(BoxHorizontal);
    out.append(BlackOnGray);
    out.push_back(BoxTopRight);
    out.append(BlackBackground);
    EndRecord(out);
    out.append(BrightOnGray);
    out.push_back(BoxVertical);
    out.push_back(' ');
    return out;
}

// The bottom edge of a box; the header box's ends on the black background, the body
// box's with all attributes reset.
void AppendBottomEdge(std::string& out, std::string_view last) {
    out.append(BrightOnGray);
    out.push_back(BoxBottomLeft);
    out.append(BlackOnGray);
    AppendRun(out, BoxHorizontal, BoxInnerWidth);
    out.push_back(BoxBottomRight);
    out.append(last);
    EndRecord(out);
}

void AppendTopEdge(std::string& out) {
    out.append(BrightOnGray);
    out.push_back(BoxTopLeft);
    AppendRun(out, BoxHorizontal, BoxInnerWidth);
    out.append(BlackOnGray);
    out.push_back(BoxTopRight);
    out.append(BlackBackground);
    EndRecord(out);
}

std::string BlankBodyRow() {
    std::string out(BrightOnGray);
    out.push_back(BoxVertical);
    AppendRun(out, ' ', BoxInnerWidth);
    out.append(BlackOnGray);
    out.push_back(BoxVertical);
    out.append(BlackBackground);
    EndRecord(out);
    return out;
}

// The dark-grey dashes and the bold words of both prompts, between "[" and "]".
void AppendPromptLabel(std::string& out, std::string_view words) {
    out.append("\x1b[0;1;30m");
    AppendRun(out, BoxHorizontal, 2);
    out.append("\x1b[0m[\x1b[1m");
    out.append(words);
    out.append("\x1b[0m]\x1b[1;30m");
    AppendRun(out, BoxHorizontal, 2);
}

} // namespace

PageRuns AnsiPageRuns(const BoardProfile& board, std::string_view pageEnd) {
    // The date row's end, the header box's bottom edge and the body box's top edge.
    std::string headerEnd("   ");
    headerEnd.append(BlackOnGray);
    headerEnd.push_back(BoxVertical);
    headerEnd.append(BlackBackground);
    EndRecord(headerEnd);
    AppendBottomEdge(headerEnd, BlackBackground);
    AppendTopEdge(headerEnd);
    std::string bottomEdge;
    AppendBottomEdge(bottomEdge, ResetColors);
    return MakePageRuns(Head(board), "   ", headerEnd, BlankBodyRow(), bottomEdge, pageEnd);
}

void AppendAnsiReturnPrompt(std::string& out, const BoardProfile& board) {
    out.append("\x1b[60C");
    AppendPromptLabel(out, "Press Return");
    out.append(" \x1b[D");
    out.append(board.waitReturn);
    out.append(ResetColors);
    EndRecord(out);
}

void AppendAnsiWaitPrompt(std::string& out) {
    out.append("\x1b[57C");
    AppendPromptLabel(out, "Wait 10 Seconds");
    out.append(ResetColors);
    out.append("\x1b[1;37m");
    EndRecord(out);
}

void AppendAnsiCountdown(std::string& out, const BoardProfile& board) {
    for (int second = 10; second >= 1; --second) {
        out.append("\x1b[18;66H");
        out.push_back(static_cast<char>('0' + second / 10));
        out.push_back(static_cast<char>('0' + second % 10));
        out.append(board.second);
        if (second == 1) AppendClearEvent(out, board);
        EndRecord(out);
    }
}

} // namespace kelva
