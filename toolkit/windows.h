// Framed boxes, the ten-window stack and the whole-screen save slots.
#pragma once

#include <cstdint>

namespace kelva {

constexpr int MaxWindows = 10;
constexpr int ScreenSlots = 10;

extern std::uint8_t WindowCount;

struct CursorPosition {
    int column = 1;
    int row = 1;
};
// The cursor at the most recent SaveScreen, whatever its slot.
extern CursorPosition SavedCursor;

// Closes every window and empties every slot without touching the screen; the state at
// program start.
void InitWindows();

void DrawFrame(int left, int top, int right, int bottom, int fg, int bg, std::uint8_t frameType);
void SaveBlock(int left, int top, int right, int bottom, std::uint8_t* buffer);
void RestoreBlock(int left, int top, int right, int bottom, const std::uint8_t* buffer);

void OpenWindow(int left, int top, int right, int bottom, int fg, int bg, std::uint8_t frameType);
void CloseWindow();

void SaveScreen(int slot);    // 1-10
void RestoreScreen(int slot); // 1-10

} // namespace kelva
