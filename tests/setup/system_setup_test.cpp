// The "System Setup" window: the configuration file's first five lines as fields.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/test_pc.h"
#include "setup/system_setup.h"
#include "setup_fixture.h"

namespace kelva::setuptest {
namespace {

// The five fields: label column 12, the value right after the label.
struct FieldPlace {
    std::string label;
    int row;
    int valueColumn;
    int width;
};
const std::vector<FieldPlace> Fields = {
    {" Return or Wait-a-Second at end (R/W) : ", 8, 52, 1},
    {" Ansi File     : ", 9, 29, 41},
    {" Ascii File    : ", 10, 29, 41},
    {" SysopName     : ", 11, 29, 41},
    {" BBS-Name      : ", 12, 29, 41},
};

class SystemSetupTest : public SetupTest {
  protected:
    void RunDialog(const std::vector<Key>& script) {
        StartAtMainScreen();
        QueueScript(script);
        EditSystemSetup();
        EXPECT_EQ(testpc::KeysLeft(), 0u);
    }
    void RunUntilKeysRunOut(const std::vector<Key>& script) {
        StartAtMainScreen();
        QueueScript(script);
        EXPECT_THROW(EditSystemSetup(), testpc::KeysExhausted);
    }
};

// The field being edited is the one in the edit colours (background light grey).
int FieldBeingEdited() {
    std::vector<std::pair<int, int>> cells;
    for (const FieldPlace& field : Fields)
        cells.emplace_back(field.valueColumn, field.row);
    return setuptest::FieldBeingEdited(cells);
}

TEST_F(SystemSetupTest, MissingFileIsCreatedThenRewrittenAsTenLines) {
    RunUntilKeysRunOut({});
    EXPECT_EQ(ReadDataFile("kelva.cfg"), EmptyLines(12));

    std::filesystem::remove(folder_ / "kelva.cfg");
    RunDialog({Esc});
    EXPECT_EQ(ReadDataFile("kelva.cfg"), EmptyLines(10));
}

TEST_F(SystemSetupTest, WindowShowsLabelsAndValues) {
    WriteDataFile("kelva.cfg",
                  CrLfLines({"R", "c:\\bbs\\news.ans", "news.asc", "Sysop", "The Board"}));
    RunUntilKeysRunOut({Down});

    ExpectWindow(10, 7, 71, 14, "System Setup");
    EXPECT_EQ(ScreenText(11, 13, 60), std::string(60, ' ')) << "row 13 stays empty";

    const std::vector<std::string> values = {"R", "c:\\bbs\\news.ans", "news.asc", "Sysop",
                                             "The Board"};
    for (int i = 0; i < 5; ++i) {
        const FieldPlace& field = Fields[i];
        EXPECT_EQ(ScreenText(12, field.row, static_cast<int>(field.label.size())), field.label);
        EXPECT_EQ(12 + static_cast<int>(field.label.size()), field.valueColumn);
        EXPECT_EQ(AttrAt(12, field.row), 0x0C);
        EXPECT_EQ(ScreenText(field.valueColumn, field.row, static_cast<int>(values[i].size())),
                  values[i]);
        if (i != 1) {
            EXPECT_EQ(AttrAt(field.valueColumn, field.row), 0x0A) << field.label;
        }
    }
    // Field 2 is being edited; field 1 has been left and is drawn at rest again.
    EXPECT_EQ(AttrAt(29, 9), 0x74);
    EXPECT_EQ(FieldBeingEdited(), 2);
}

TEST_F(SystemSetupTest, MovesWrapAndTabStays) {
    struct Case {
        std::vector<Key> keys;
        int field;
    };
    const std::vector<Case> cases = {
        {{}, 1},
        {{Up}, 5},
        {{Up, Down}, 1},
        {{Up, Up}, 4},
        {{Down}, 2},
        {{Enter}, 2},
        {{Tab}, 1},
        {{Down, Tab, Tab}, 2},
        {Repeat(Down, 4), 5},
        {Repeat(Enter, 5), 1},
        {{Text("x"), Left, Right, F3}, 1},
    };
    for (const Case& c : cases) {
        testpc::Reset();
        RunUntilKeysRunOut(c.keys);
        EXPECT_EQ(FieldBeingEdited(), c.field) << c.keys.size() << " keys";
    }
}

TEST_F(SystemSetupTest, WhatIsStoredOnEsc) {
    struct Case {
        std::string name;
        std::vector<Key> keys;
        std::vector<std::string> lines;
    };
    const std::string name41(41, 'N');
    const std::vector<Case> cases = {
        {"W left with Esc at once", {Text("W"), Esc}, {"", "", "", "", ""}},
        {"W confirmed with Enter", {Text("W"), Enter, Esc}, {"W", "", "", "", ""}},
        {"Tab keeps the field",
         {Down, Text("abc"), Tab, Text("d"), Enter, Esc},
         {"", "abcd", "", "", ""}},
        {"Up from the first field", {Up, Text("bbs"), Enter, Esc}, {"", "", "", "", "bbs"}},
        {"Down from the last field", {Up, Down, Text("r"), Enter, Esc}, {"r", "", "", "", ""}},
        {"all five",
         {Text("R"), Enter, Text("a.ans"), Enter, Text("a.asc"), Down, Text("Op"), Enter,
          Text("Board"), Enter, Esc},
         {"R", "a.ans", "a.asc", "Op", "Board"}},
        {"the field left with Esc keeps its old value",
         {Text("W"), Enter, Text("x.ans"), Esc},
         {"W", "", "", "", ""}},
        // Typing on at the limit overwrites the last character; there is no 42nd.
        {"a name of 41 characters fills its field",
         {Down, Text(name41 + "XYZ"), Enter, Esc},
         {"", name41.substr(0, 40) + "Z", "", "", ""}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(folder_ / "kelva.cfg");
        testpc::Reset();
        RunDialog(c.keys);
        std::vector<std::string> lines = c.lines;
        lines.resize(10);
        EXPECT_EQ(ReadDataFile("kelva.cfg"), CrLfLines(lines)) << c.name;
    }
}

// Two spellings of the configuration in one folder, as after copying files over from a
// DOS machine: the dialog shows and saves one of them and leaves the other alone.
TEST_F(SystemSetupTest, ShowsAndSavesTheSameFileWhenTwoSpellingsArePresent) {
    struct Case {
        std::vector<std::string> names; // each holds its own name as the sysop's name
        std::string chosen;
    };
    const std::vector<Case> cases = {
        {{"Kelva.cfg", "kelva.cfg", "KELVA.CFG"}, "kelva.cfg"},
        {{"Kelva.cfg", "KELVA.CFG"}, "KELVA.CFG"},
        {{"Kelva.Cfg", "kelva.CFG"}, "Kelva.Cfg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directory(folder_);
        std::filesystem::current_path(folder_);
        for (const std::string& name : c.names)
            WriteDataFile(name, CrLfLines({"R", "", "", name}));
        testpc::Reset();
        RunUntilKeysRunOut({Down, Down, Down});
        EXPECT_EQ(ScreenText(29, 11, static_cast<int>(c.chosen.size())), c.chosen);

        testpc::Reset();
        RunDialog({Down, Down, Down, Text("Op"), Enter, Esc});
        for (const std::string& name : c.names) {
            std::vector<std::string> lines = {"R", "", "", name};
            if (name == c.chosen) {
                lines = {"R", "", "", name + "Op"};
                lines.resize(10);
            }
            EXPECT_EQ(testing::ReadWholeFile(folder_ / name), CrLfLines(lines)) << name;
        }
    }
}

TEST_F(SystemSetupTest, FullNameFillsItsFieldExactly) {
    RunUntilKeysRunOut({Down, Text(std::string(41, 'N'))});
    EXPECT_EQ(ScreenText(29, 9, 41), std::string(41, 'N'));
    EXPECT_EQ(AttrAt(69, 9), 0x74);
    EXPECT_EQ(ScreenText(70, 9, 2), " \xBA") << "a blank, then the right frame";
    EXPECT_EQ(AttrAt(70, 9), 0x0B);
}

TEST_F(SystemSetupTest, ReservedLinesSurviveEveryVisit) {
    const std::vector<std::string> lines = {"W", "a", "b",  "c", "d", "", "line 7 of the sysop",
                                            "",  "",  "ten"};
    WriteDataFile("kelva.cfg", CrLfLines(lines));
    RunDialog({Esc});
    EXPECT_EQ(ReadDataFile("kelva.cfg"), CrLfLines(lines));
    RunDialog({Text("\bR"), Enter, Esc});
    std::vector<std::string> changed = lines;
    changed[0] = "R";
    RunDialog({Down, Down, Esc});
    EXPECT_EQ(ReadDataFile("kelva.cfg"), CrLfLines(changed));
}

TEST_F(SystemSetupTest, LongFileIsRewrittenAsItsFirstTenLines) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 15; ++i)
        lines.push_back("line " + std::to_string(i));
    WriteDataFile("kelva.cfg", CrLfLines(lines));
    RunDialog({Esc});
    lines.resize(10);
    EXPECT_EQ(ReadDataFile("kelva.cfg"), CrLfLines(lines));
}

TEST_F(SystemSetupTest, ShortFileGivesEmptyFields) {
    WriteDataFile("kelva.cfg", CrLfLines({"R", "x.ans", "x.asc"}));
    RunUntilKeysRunOut({Up});
    EXPECT_EQ(ScreenText(29, 11, 41), std::string(41, ' '));
    EXPECT_EQ(ScreenText(29, 12, 1), "\xB0") << "field 5 being edited shows the filler";
    testpc::Reset();
    RunDialog({Esc});
    EXPECT_EQ(ReadDataFile("kelva.cfg"),
              CrLfLines({"R", "x.ans", "x.asc", "", "", "", "", "", "", ""}));
}

TEST_F(SystemSetupTest, FieldsAreDrawnInColorTenWhenLeft) {
    RunUntilKeysRunOut({Text("W"), Enter, Text("news.ans"), Up});
    EXPECT_EQ(FieldBeingEdited(), 1);
    EXPECT_EQ(ScreenText(29, 9, 8), "news.ans");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(AttrAt(29 + i, 9), 0x0A);
    EXPECT_EQ(AttrAt(37, 9), 0x00) << "the rest of a field at rest is invisible";
}

TEST_F(SystemSetupTest, LeavingBringsBackTheMainScreenWithTheCursorHidden) {
    StartAtMainScreen();
    const std::vector<std::uint8_t> before = ScreenCopy();
    RunDialog({Text("W"), Enter, Esc});
    EXPECT_EQ(ScreenCopy(), before);
    ASSERT_FALSE(testpc::CursorShapes().empty());
    EXPECT_EQ(testpc::CursorShapes().back(), HiddenCursor);
}

} // namespace
} // namespace kelva::setuptest
