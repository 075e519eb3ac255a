// What the screen, window, menu, field and idle-clock tests share: a clean PC and
// toolkit for each test, and the toolkit's view of the video grid.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/grid_view.h"
#include "platform/pc/text_console.h"
#include "platform/pc/video_grid.h"
#include "platform/testing/test_pc.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace kelva::gridtest {

class ToolkitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testpc::Reset();
        InitVideo();
        InitWindows();
    }
    void TearDown() override { InitWindows(); }
};

// Starts from a PC whose BIOS gives these answers, as at program start.
inline void StartPc(bool egaPresent, std::uint8_t videoMode) {
    testpc::Reset();
    testpc::SetEgaPresent(egaPresent);
    testpc::SetVideoMode(videoMode);
    ConsoleInit();
    InitVideo();
    InitWindows();
}

class PaintedScreenTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        PaintGrid();
    }
};

inline std::string RowChars(int column, int row, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>(ReadChar(column + i, row));
    return text;
}

} // namespace kelva::gridtest
