#include "toolkit/windows.h"

#include <new>

#include "platform/base/colors.h"
#include "platform/base/run_error.h"
#include "platform/pc/pc.h"
#include "platform/pc/text_console.h"
#include "platform/pc/video_grid.h"
#include "toolkit/screen.h"
#include "toolkit/strings.h"

namespace kelva {

WindowState Windows;

struct WindowRecord {
    std::uint8_t* cells;
    std::size_t size;
    std::uint8_t left, top, right, bottom;
};

namespace {

struct FrameChars {
    std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// Types 0-4; types 5-9 draw the same frames with a shadow.
constexpr FrameChars Frames[] = {
    {32, 32, 32, 32, 32, 32},       // none: spaces in the box colour
    {218, 191, 192, 217, 196, 179}, // single
    {201, 187, 200, 188, 205, 186}, // double
    {214, 183, 211, 189, 196, 186}, // single horizontal, double vertical
    {213, 184, 212, 190, 205, 179}, // double horizontal, single vertical
};
constexpr int FrameLooks = 5;
constexpr int FirstShadowFrame = 5;
constexpr int FirstCharacterFrame = 10;

FrameChars FrameFor(std::uint8_t frameType) {
    if (frameType >= FirstCharacterFrame)
        return {frameType, frameType, frameType, frameType, frameType, frameType};
    return Frames[frameType % FrameLooks];
}

constexpr std::size_t ScreenCopyBytes = ScreenBytes;

// The heap-overflow run error, the end of a program whose allocation failed.
constexpr int ErrHeapOverflow = 203;

std::string Cell(std::uint8_t ch) {
    return std::string(1, static_cast<char>(ch));
}

void DrawShadow(int left, int top, int right, int bottom) {
    const auto dim = [](int column, int row) {
        SetCellAttr(column, row, MakeAttr(LightGray, Black));
    };
    for (int row = top + 1; row <= bottom + 1; ++row) {
        dim(left - 2, row);
        dim(left - 1, row);
    }
    for (int column = left - 1; column <= right - 2; ++column)
        dim(column, bottom + 1);
}

void ReleaseWindow(WindowRecord* record) {
    ReleaseBlock(record->cells, record->size);
    ReleaseBlock(record, sizeof(WindowRecord));
}

bool ValidSlot(int slot) {
    return slot >= 1 && slot <= ScreenSlots;
}

} // namespace

void InitWindows() {
    for (int i = 0; i < Windows.WindowCount; ++i)
        ReleaseWindow(Windows.stack[i]);
    for (std::uint8_t* slot : Windows.screenSlots)
        ReleaseBlock(slot, ScreenCopyBytes);
    Windows = WindowState{};
}

void DrawFrame(int left, int top, int right, int bottom, int fg, int bg, std::uint8_t frameType) {
    const FrameChars f = FrameFor(frameType);
    const std::uint8_t attr = MakeAttr(fg, bg);
    const std::string horizontal =
        Replicate(static_cast<std::uint8_t>(right - left - 1), f.horizontal);
    PutText(left, top, attr, Cell(f.topLeft));
    PutText(left + 1, top, attr, horizontal);
    PutText(right, top, attr, Cell(f.topRight));
    for (int row = top + 1; row <= bottom - 1; ++row) {
        PutText(left, row, attr, Cell(f.vertical));
        PutText(right, row, attr, Cell(f.vertical));
    }
    PutText(left, bottom, attr, Cell(f.bottomLeft));
    PutText(left + 1, bottom, attr, horizontal);
    PutText(right, bottom, attr, Cell(f.bottomRight));
    ClearBlock(left + 1, top + 1, right - 1, bottom - 1, fg, bg);
}

void SaveBlock(int left, int top, int right, int bottom, std::uint8_t* buffer) {
    const int width = right - left + 1;
    for (int row = top; row <= bottom; ++row)
        CopyFromVideo(left, row, buffer + (row - top) * width * 2, width);
}

void RestoreBlock(int left, int top, int right, int bottom, const std::uint8_t* buffer) {
    const int width = right - left + 1;
    for (int row = top; row <= bottom; ++row)
        CopyToVideo(buffer + (row - top) * width * 2, left, row, width);
}

// The memory tests are the allocations themselves: a block that cannot be had is the
// shortage the messages report.
void OpenWindow(int left, int top, int right, int bottom, int fg, int bg, std::uint8_t frameType) {
    const bool shadowed = frameType >= FirstShadowFrame && frameType < FirstCharacterFrame &&
                          left >= 3 && bottom <= ScreenRows - 1;
    const int saveLeft = shadowed ? left - 2 : left;
    const int saveBottom = shadowed ? bottom + 1 : bottom;
    if (Windows.WindowCount >= MaxWindows) {
        ConsoleWriteLine("\amax windows exceeded");
        return;
    }
    void* block = AllocateBlock(sizeof(WindowRecord));
    if (block == nullptr) {
        ConsoleWriteLine("\ano memory available");
        return;
    }
    const std::size_t size =
        static_cast<std::size_t>(right - saveLeft + 1) * (saveBottom - top + 1) * 2;
    auto* cells = static_cast<std::uint8_t*>(AllocateBlock(size));
    if (cells == nullptr) {
        ReleaseBlock(block, sizeof(WindowRecord));
        ConsoleWriteLine("no memory available");
        return;
    }
    SaveBlock(saveLeft, top, right, saveBottom, cells);
    Windows.stack[Windows.WindowCount++] = new (block) WindowRecord{
        cells,
        size,
        static_cast<std::uint8_t>(saveLeft),
        static_cast<std::uint8_t>(top),
        static_cast<std::uint8_t>(right),
        static_cast<std::uint8_t>(saveBottom),
    };
    DrawFrame(left, top, right, bottom, fg, bg, frameType);
    if (shadowed) DrawShadow(left, top, right, bottom);
}

void CloseWindow() {
    if (Windows.WindowCount == 0) return;
    WindowRecord* record = Windows.stack[--Windows.WindowCount];
    Windows.stack[Windows.WindowCount] = nullptr;
    RestoreBlock(record->left, record->top, record->right, record->bottom, record->cells);
    ReleaseWindow(record);
}

// A slot number outside 1-10 is ignored, and so is a restore of an empty slot.
void SaveScreen(int slot) {
    if (!ValidSlot(slot)) return;
    Windows.SavedCursor = {ConsoleWhereX(), ConsoleWhereY()};
    VideoInfo.SnowCheck = ConsoleSnowSetting();
    std::uint8_t*& copy = Windows.screenSlots[slot - 1];
    if (copy == nullptr) copy = static_cast<std::uint8_t*>(AllocateBlock(ScreenCopyBytes));
    if (copy == nullptr) RunError(ErrHeapOverflow, "SaveScreen");
    CopyFromVideo(1, 1, copy, ScreenColumns * ScreenRows);
}

void RestoreScreen(int slot) {
    if (!ValidSlot(slot) || Windows.screenSlots[slot - 1] == nullptr) return;
    std::uint8_t*& copy = Windows.screenSlots[slot - 1];
    CopyToVideo(copy, 1, 1, ScreenColumns * ScreenRows);
    ReleaseBlock(copy, ScreenCopyBytes);
    copy = nullptr;
    ConsoleGotoXY(Windows.SavedCursor.column, Windows.SavedCursor.row);
}

} // namespace kelva
