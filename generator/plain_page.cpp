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

void AppendDateRow(std::string& out, const NewsPage& page) {
    out.push_back(BoxVertical);
    out.push_back(' ');
    AppendRightAligned(out, page[DateLine], DateFieldWidth);
    out.append("  ");
    AppendRightAligned(out, page[SubjectLine], SubjectFieldWidth);
    out.append("    ");
    out.push_back(BoxVertical);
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

void AppendPlainPage(std::string& out, const NewsPage& page, const BoardProfile& board) {
    AppendTitleRow(out, board);
    AppendDateRow(out, page);
    AppendEdge(out, BoxBottomLeft, BoxBottomRight);
    AppendEdge(out, BoxTopLeft, BoxTopRight);
    AppendBlankBodyRow(out);
    AppendBlankBodyRow(out);
    for (int k = 1; k <= BodyLineCount; ++k) {
        AppendBodyCursor(out, k);
        out.append(page[LineTextLine(k)]);
        EndRecord(out);
        AppendBlankBodyRow(out);
    }
    AppendEdge(out, BoxBottomLeft, BoxBottomRight);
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
