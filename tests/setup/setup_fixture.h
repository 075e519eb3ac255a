// What the setup program's suites share: a fresh folder per test, the program's screen
// state after start-up, scripted keys and looks at the screen and the data files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/test_pc.h"
#include "test_support/files.h"

namespace kelva::setuptest {

// Key scripts are the test back end's: {Down, Text("7"), Enter}.
using testpc::Join;
using testpc::Key;
using testpc::QueueScript;
using testpc::Repeat;
using testpc::Text;
using namespace testpc::keys;

using testing::CrLfLines;

// `count` empty lines as a data file holds them.
std::string EmptyLines(int count);

// The characters of `length` cells from (column, row), and one cell's attribute.
std::string ScreenText(int column, int row, int length);
std::uint8_t AttrAt(int column, int row);
std::vector<std::uint8_t> ScreenCopy();

// A window of the program: the double frame's corners in light cyan, and the title in
// yellow inside brackets in light cyan, starting one column right of the top-left corner.
void ExpectWindow(int left, int top, int right, int bottom, const std::string& title);

// Which of the fields, given by the cell where each value starts (column, row), is being
// edited: the one in the edit colours (background light grey); 0 for none.
int FieldBeingEdited(const std::vector<std::pair<int, int>>& valueCells);

// The cursor shape (start and end scan line) that hides the cursor.
inline const std::pair<std::uint8_t, std::uint8_t> HiddenCursor{22, 0};

class SetupTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The state in which the menu hands over to a dialog: toolkit started, main screen
    // drawn, console colour 10.
    void StartAtMainScreen();

    // The file of that name in the test's folder, matched without regard to case; fails
    // the test when there is none.
    std::string ReadDataFile(const std::string& name) const;
    bool DataFileExists(const std::string& name) const;
    void WriteDataFile(const std::string& name, const std::string& bytes) const;

    std::filesystem::path folder_;

  private:
    std::optional<testing::ScratchFolder> scratch_;
    std::filesystem::path FindDataFile(const std::string& name) const;
};

} // namespace kelva::setuptest
