#include "generator/plain_page.h"

#include "generator/screen_parts.h"
#include "platform/base/version.h"

namespace kelva {

namespace {

void AppendTitleRow(std::string& out, const BoardProfile& board) {
    out.append(board.pageStart);
    out.push_back(BoxTopLeft);
    out.push_back('[');
    out.append(ProductTitle);
    out.push_back(']');
    AppendRun(out, BoxHorizontal, 16);
    out.push_back('[');
    out.append(ScreenNotice);
    out.push_back(']');
    out.push_back(BoxHorizontal);
    out.push_back(BoxTopRight);
    EndRecord(out);
}

void AppendEdge(std::string& out, char left, char right) {
    out.push_back(left);
    AppendRun(out, BoxHorizontal, BoxInnerWidth);
    out.push_back(right);
    EndRecord(out);
}

void AppendBlankBodyRow(std::string& out) {
    out.push_back(BoxVertical);
    AppendRun(out, ' ', BoxInnerWidth);
    out.push_back(BoxVertical);
    EndRecord(out);
}

void AppendPrompt(std::string& out, std::size_t indent, std::string_view label) {
    AppendRun(out, ' ', indent);
    AppendRun(out, BoxHorizontal, 2);
    out.append(label);
    AppendRun(out, BoxHorizontal, 2);
}

} // namespace

PageRuns PlainPageRuns(const BoardProfile& board) {
    PageRuns runs;
    AppendTitleRow(runs.head, board);
    runs.head.push_back(BoxVertical);
    runs.head.push_back(' ');
    runs.betweenFields = "  ";
    std::string& rows = runs.afterSubject;
    rows.append("    ");
    rows.push_back(BoxVertical);
    EndRecord(rows);
    AppendEdge(rows, BoxBottomLeft, BoxBottomRight);
    AppendEdge(rows, BoxTopLeft, BoxTopRight);
    std::string blankRow;
    AppendBlankBodyRow(blankRow);
    std::string bottomEdge;
    AppendEdge(bottomEdge, BoxBottomLeft, BoxBottomRight);
    AppendBodyRuns(runs, blankRow, bottomEdge);
    return runs;
}

void AppendPlainReturnPrompt(std::string& out, const BoardProfile& board) {
    AppendPrompt(out, 60, "[Press Return]");
    out.append(board.waitReturn);
    AppendClearEvent(out, board);
    EndRecord(out);
}

void AppendPlainWaitPrompt(std::string& out, const BoardProfile& board) {
    AppendPrompt(out, 57, "[Wait xx Seconds]");
    for (int second = 0; second < 10; ++second)
        out.append(board.second);
    EndRecord(out);
}

} // namespace kelva
