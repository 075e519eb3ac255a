#include "toolkit/screen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/pc/pc.h"
#include "platform/pc/video_grid.h"

namespace kelva {

VideoInfoRecord VideoInfo;

namespace {

constexpr std::uint8_t MonoMode = 7;
constexpr std::uint16_t MonoSegment = 0xB000;
constexpr std::uint16_t ColorSegment = 0xB800;

constexpr std::uint16_t CgaStatusPort = 0x3DA;
constexpr std::uint8_t InRetrace = 0x01;       // display disabled: a retrace is under way
constexpr std::uint8_t VerticalRetrace = 0x08; // the long retrace between frames

// A cell outside the grid is never touched: callers keep inside the screen, and a
// slip must not reach the memory beside it.
bool OnGrid(int offset) {
    return offset >= 0 && offset < ScreenBytes;
}

// Holds interrupts off until the CGA is in a retrace, when its memory may be touched
// without snow. At the tail of a retrace it waits for the next one, so that the access
// has a whole retrace to fall in.
void WaitForRetrace() {
    DisableInterrupts();
    for (;;) {
        const std::uint8_t status = ReadPort(CgaStatusPort);
        if (status & VerticalRetrace) return;
        if (status & InRetrace) continue;
        while (!(ReadPort(CgaStatusPort) & InRetrace)) {
        }
        return;
    }
}

// One access to the grid, inside a retrace when SnowCheck asks for it.
template <typename Access> void GridAccess(Access access) {
    if (!VideoInfo.SnowCheck) {
        access();
        return;
    }
    WaitForRetrace();
    access();
    EnableInterrupts();
}

// The byte offsets [from, to) of a run of cells that lie on the grid.
struct GridSpan {
    int from;
    int to;
};
GridSpan SpanOnGrid(int first, int count) {
    return {std::max(first, 0), std::min(first + count * 2, ScreenBytes)};
}

// Whole cells between the grid and a buffer: one block copy, or cell by cell with a
// retrace wait before each when SnowCheck asks for it.
void CopyCells(std::uint8_t* target, const std::uint8_t* source, int bytes) {
    if (!VideoInfo.SnowCheck) {
        std::memcpy(target, source, bytes);
        return;
    }
    for (int at = 0; at < bytes; at += 2)
        GridAccess([&] { std::memcpy(target + at, source + at, 2); });
}

} // namespace

void InitVideo() {
    const std::uint8_t mode = BiosVideoMode();
    VideoInfo.IsMono = mode == MonoMode;
    VideoInfo.VideoSegment = VideoInfo.IsMono ? MonoSegment : ColorSegment;
    VideoInfo.SnowCheck = false;
}

void WriteAt(int column, int row, int fg, int bg, std::string_view text) {
    PutText(column, row, MakeAttr(fg, bg), text);
}

void PutText(int column, int row, std::uint8_t attr, std::string_view text) {
    int offset = CellOffset(column, row);
    for (const char ch : text) {
        if (OnGrid(offset))
            GridAccess([&] {
                VideoGrid[offset] = static_cast<std::uint8_t>(ch);
                VideoGrid[offset + 1] = attr;
            });
        offset += 2;
    }
}

void PutChars(int column, int row, std::string_view text) {
    int offset = CellOffset(column, row);
    for (const char ch : text) {
        if (OnGrid(offset)) GridAccess([&] { VideoGrid[offset] = static_cast<std::uint8_t>(ch); });
        offset += 2;
    }
}

void PutAttrs(int column, int row, std::uint8_t attr, std::uint16_t count) {
    int offset = CellOffset(column, row);
    for (int cell = 0; cell < count; ++cell) {
        if (OnGrid(offset)) GridAccess([&] { VideoGrid[offset + 1] = attr; });
        offset += 2;
    }
}

void SetCellAttr(int column, int row, std::uint8_t attr) {
    PutAttrs(column, row, attr, 1);
}

void CopyFromVideo(int column, int row, std::uint8_t* buffer, int count) {
    const int first = CellOffset(column, row);
    const GridSpan span = SpanOnGrid(first, count);
    if (span.from < span.to)
        CopyCells(buffer + (span.from - first), VideoGrid + span.from, span.to - span.from);
}

void CopyToVideo(const std::uint8_t* buffer, int column, int row, int count) {
    const int first = CellOffset(column, row);
    const GridSpan span = SpanOnGrid(first, count);
    if (span.from < span.to)
        CopyCells(VideoGrid + span.from, buffer + (span.from - first), span.to - span.from);
}

std::uint8_t ReadChar(int column, int row) {
    std::uint8_t cell[2] = {};
    CopyFromVideo(column, row, cell, 1);
    return cell[0];
}

std::uint8_t ReadAttr(int column, int row) {
    std::uint8_t cell[2] = {};
    CopyFromVideo(column, row, cell, 1);
    return cell[1];
}

void FillAttr(int left, int top, int right, int bottom, int fg, int bg) {
    const std::uint8_t attr = MakeAttr(fg, bg);
    const int width = std::max(0, right - left + 1);
    for (int row = top; row <= bottom; ++row)
        PutAttrs(left, row, attr, static_cast<std::uint16_t>(width));
}

void ClearBlock(int left, int top, int right, int bottom, int fg, int bg) {
    right = std::min(right, ScreenColumns);
    const std::uint8_t attr = MakeAttr(fg, bg);
    const std::string blanks(std::max(0, right - left + 1), ' ');
    for (int row = top; row <= bottom; ++row)
        PutText(left, row, attr, blanks);
}

void FillBlock(int left, int top, int right, int bottom, int fg, int bg, std::uint8_t ch) {
    FillAttr(left, top, right, bottom, fg, bg);
    const std::string run(std::max(0, right - left + 1), static_cast<char>(ch));
    for (int row = top; row <= bottom; ++row)
        PutChars(left, row, run);
}

void CursorNormal() {
    BiosSetCursorShape(6, 7);
}
void CursorBlock() {
    BiosSetCursorShape(4, 7);
}
void CursorHidden() {
    BiosSetCursorShape(0x16, 0);
}

} // namespace kelva
