#include "generator/plain_page.h"

#include "generator/screen_parts.h"
#include "platform/base/version.h"

namespace kelva {

namespace {

// The title row, and the date row up to the date's field.
std::string Head(const BoardProfile& board) {
    std::string out(board.pageStart);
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
    out.push_back(BoxVertical);
    out.push_back(' ');
    return out;
}

std::string Edge(char left, char right) {
    std::string out(1, left);
    AppendRun(out, BoxHorizontal, BoxInnerWidth);
    out.push_back(right);
    EndRecord(out);
    return out;
}

std::string BlankBodyRow() {
    std::string out(1, BoxVertical);
    AppendRun(out, ' ', BoxInnerWidth);
    out.push_back(BoxVertical);
    EndRecord(out);
    return out;
}

void AppendPrompt(std::string& out, std::size_t indent, std::string_view label) {
    AppendRun(out, ' ', indent);
    AppendRun(out, BoxHorizontal, 2);
    out.append(label);
    AppendRun(out, BoxHorizontal, 2);
}

} // namespace

PageRuns PlainPageRuns(const BoardProfile& board, std::string_view pageEnd) {
    // The date row's end, the header box's bottom edge and the body box's top edge.
    std::string headerEnd("    ");
    headerEnd.push_back(BoxVertical);
    EndRecord(headerEnd);
    headerEnd.append(Edge(BoxBottomLeft, BoxBottomRight));
    headerEnd.append(Edge(BoxTopLeft, BoxTopRight));
    return MakePageRuns(Head(board), "  ", headerEnd, BlankBodyRow(),
                        Edge(BoxBottomLeft, BoxBottomRight), pageEnd);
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
