#include "generator/screen_parts.h"

#include <array>

namespace kelva {

void AppendRun(std::string& out, char c, std::size_t count) {
    out.append(count, c);
}

void AppendBodyCursor(std::string& out, int k) {
    static constexpr std::array<std::string_view, BodyLineCount> Moves = {
        "\x1b[6;6H",  "\x1b[7;6H",  "\x1b[8;6H",  "\x1b[9;6H",  "\x1b[10;6H",
        "\x1b[11;6H", "\x1b[12;6H", "\x1b[13;6H", "\x1b[14;6H", "\x1b[15;6H",
    };
    out.append(Moves[k - 1]);
}

void AppendClearEvent(std::string& out, const BoardProfile& board) {
    const int count = board.fiveClears ? 5 : 1;
    for (int i = 0; i < count; ++i)
        out.append(board.clear);
}

} // namespace kelva
