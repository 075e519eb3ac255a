// Framed boxes, the ten-window stack and the whole-screen save slots. Errors: a window
// that cannot be opened (too many, no memory) is reported on the console and not opened;
// a screen save without memory ends the program (RunError 203, heap overflow).
#pragma once

#include <cstdint>

namespace kelva {

constexpr int MaxWindows = 10;
constexpr int ScreenSlots = 10;

struct CursorPosition {
    int column = 1;
    int row = 1;
};

struct WindowRecord; // a window's saved cells and rectangle, owned by windows.cpp

// The windows' state: one instance for the program, reset by InitWindows.
struct WindowState {
    std::uint8_t WindowCount = 0;
    CursorPosition SavedCursor; // the cursor at the most recent SaveScreen, whatever its slot
    WindowRecord* stack[MaxWindows] = {};        // 0 to WindowCount - 1 in use
    std::uint8_t* screenSlots[ScreenSlots] = {}; // a saved screen or nullptr, by slot - 1
};
extern WindowState Windows;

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
