#include "viewer/pictures.h"

#include <array>
#include <cstring>

#include "platform/base/cp437.h"

namespace kelva {

namespace {

struct Utf8Glyph {
    char bytes[4];
    std::uint8_t length;
};

// The UTF-8 of each code page 437 byte, worked out once: the text output spends its time
// here.
const std::array<Utf8Glyph, 256>& Utf8Glyphs() {
    static const std::array<Utf8Glyph, 256> table = [] {
        std::array<Utf8Glyph, 256> glyphs{};
        for (int b = 0; b < 256; ++b) {
            const std::string utf8 = Cp437ToUtf8(std::string(1, static_cast<char>(b)));
            std::memcpy(glyphs[b].bytes, utf8.data(), utf8.size());
            glyphs[b].length = static_cast<std::uint8_t>(utf8.size());
        }
        return glyphs;
    }();
    return table;
}

// The screen that a stop of the board shows the caller for a while: the one about to be
// cleared, or the one where the board waits for Return. A one-second wait ends no page:
// the countdown of a page makes ten of them.
const std::uint8_t* ScreenAtStop(const AnsiScreen& screen, BoardStop stop) {
    switch (stop) {
    case BoardStop::Cleared:
        // A screen known to be blank makes no picture: no need to look at it.
        return screen.beforeClearBlank ? nullptr : screen.beforeClear;
    case BoardStop::WaitEnter:
        return screen.cells;
    case BoardStop::None:
    case BoardStop::WaitSecond:
        break;
    }
    return nullptr;
}

} // namespace

bool ScreenIsBlank(const std::uint8_t* cells) {
    // Four cells at a time for the common case, blanks (20h) on black; a screen file
    // clears its screens often, so this runs for every clear.
    constexpr std::uint64_t Mask = 0x70FF70FF70FF70FFull;
    constexpr std::uint64_t Blanks = 0x0020002000200020ull;
    for (int i = 0; i < ScreenBytes; i += 8) {
        std::uint64_t four;
        std::memcpy(&four, cells + i, sizeof four);
        if ((four & Mask) == Blanks) continue;
        for (int j = i; j < i + 8; j += 2)
            if (!CellShowsNothing(cells + j)) return false;
    }
    return true;
}

bool TakePicture(PictureRecord& record, const std::uint8_t* cells) {
    if (ScreenIsBlank(cells)) return false;
    if (record.taken > 0 && std::memcmp(record.last, cells, ScreenBytes) == 0) return false;
    std::memcpy(record.last, cells, ScreenBytes);
    ++record.taken;
    return true;
}

void StartPictures(PictureTaking& taking, const BoardProfile& board) {
    ResetAnsiScreen(taking.screen);
    taking.reader = StartBoardReader(board);
    taking.record = PictureRecord{};
}

const std::uint8_t* NextPicture(PictureTaking& taking, std::string_view& bytes) {
    while (!bytes.empty()) {
        const BoardFeedResult fed = FeedBoard(taking.reader, taking.screen, bytes);
        bytes.remove_prefix(fed.used);
        const std::uint8_t* cells = ScreenAtStop(taking.screen, fed.stop);
        if (cells != nullptr && TakePicture(taking.record, cells)) return cells;
    }
    return nullptr;
}

const std::uint8_t* LastPicture(PictureTaking& taking) {
    FinishBoard(taking.reader, taking.screen);
    return TakePicture(taking.record, taking.screen.cells) ? taking.screen.cells : nullptr;
}

void AppendPictureText(std::string& out, const std::uint8_t* cells) {
    const std::array<Utf8Glyph, 256>& glyphs = Utf8Glyphs();
    // Room for the longest picture (three bytes a glyph) and four bytes of slack, as
    // every glyph is copied four bytes wide; cut back to what was written at the end.
    const std::size_t start = out.size();
    out.resize(start + ScreenRows * (ScreenColumns * 3 + 1) + 4);
    char* at = out.data() + start;
    for (int row = 1; row <= ScreenRows; ++row) {
        const std::uint8_t* line = cells + CellOffset(1, row);
        int length = ScreenColumns;
        while (length > 0 && CharShowsNothing(line[2 * (length - 1)]))
            --length;
        for (int column = 0; column < length; ++column) {
            const Utf8Glyph& glyph = glyphs[line[2 * column]];
            std::memcpy(at, glyph.bytes, sizeof glyph.bytes);
            at += glyph.length;
        }
        *at++ = '\n';
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
}

} // namespace kelva
