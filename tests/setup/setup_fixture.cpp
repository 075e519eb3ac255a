#include "setup_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/pc/text_console.h"
#include "platform/pc/video_grid.h"
#include "platform/testing/test_pc.h"
#include "setup/main_menu.h"
#include "setup/main_screen.h"
#include "toolkit/screen.h"

namespace kelva::setuptest {

std::string EmptyLines(int count) {
    return CrLfLines(std::vector<std::string>(count));
}

std::string ScreenText(int column, int row, int length) {
    std::string text;
    for (int i = 0; i < length; ++i)
        text += static_cast<char>(ReadChar(column + i, row));
    return text;
}

std::uint8_t AttrAt(int column, int row) {
    return ReadAttr(column, row);
}

void ExpectWindow(int left, int top, int right, int bottom, const std::string& title) {
    const std::pair<int, int> corners[] = {
        {left, top}, {right, top}, {left, bottom}, {right, bottom}};
    const char* const glyphs[] = {"\xC9", "\xBB", "\xC8", "\xBC"};
    for (int i = 0; i < 4; ++i) {
        const auto [column, row] = corners[i];
        EXPECT_EQ(ScreenText(column, row, 1), glyphs[i]) << "corner at " << column << "," << row;
        EXPECT_EQ(AttrAt(column, row), 0x0B) << "corner at " << column << "," << row;
    }
    const int width = static_cast<int>(title.size());
    EXPECT_EQ(ScreenText(left + 1, top, width + 2), "[" + title + "]");
    EXPECT_EQ(AttrAt(left + 1, top), 0x0B);
    for (int column = left + 2; column < left + 2 + width; ++column)
        EXPECT_EQ(AttrAt(column, top), 0x0E) << "title column " << column;
    EXPECT_EQ(AttrAt(left + 2 + width, top), 0x0B);
}

std::vector<std::uint8_t> ScreenCopy() {
    return std::vector<std::uint8_t>(std::begin(VideoGrid), std::end(VideoGrid));
}

int FieldBeingEdited(const std::vector<std::pair<int, int>>& valueCells) {
    int found = 0;
    for (int i = 0; i < static_cast<int>(valueCells.size()); ++i) {
        if ((AttrAt(valueCells[i].first, valueCells[i].second) & 0x70) == 0x70) {
            EXPECT_EQ(found, 0) << "two fields in the edit colours";
            found = i + 1;
        }
    }
    return found;
}

void SetupTest::SetUp() {
    ASSERT_NO_THROW(scratch_.emplace("kelva-setup"));
    folder_ = scratch_->Path();
    scratch_->Enter();
    testpc::Reset();
}

void SetupTest::TearDown() {
    scratch_.reset();
}

void SetupTest::StartAtMainScreen() {
    ConsoleInit();
    StartSetupToolkit();
    ConsoleClear();
    ConsoleSetForeground(10);
    DrawMainScreen();
}

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::filesystem::path SetupTest::FindDataFile(const std::string& name) const {
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        if (Lower(entry.path().filename().string()) == Lower(name)) return entry.path();
    }
    return {};
}

bool SetupTest::DataFileExists(const std::string& name) const {
    return !FindDataFile(name).empty();
}

std::string SetupTest::ReadDataFile(const std::string& name) const {
    const std::filesystem::path path = FindDataFile(name);
    EXPECT_FALSE(path.empty()) << name << " is missing";
    return path.empty() ? std::string() : testing::ReadWholeFile(path);
}

void SetupTest::WriteDataFile(const std::string& name, const std::string& bytes) const {
    testing::WriteWholeFile(folder_ / name, bytes);
}

} // namespace kelva::setuptest
