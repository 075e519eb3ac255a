// The news page editor: the page question, the 24 fields and the save of the page.
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/pc/text_console.h"
#include "platform/testing/test_pc.h"
#include "setup/news_editor.h"
#include "setup_fixture.h"

namespace kelva::setuptest {
namespace {

// The layout of the editor window: label, its place, the value's column and width, and
// the page line (1-24) that the field edits, in the order of the field loop.
struct FieldPlace {
    std::string label;
    int labelColumn, row, valueColumn, width, pageLine;
};
std::vector<FieldPlace> NewsLayout() {
    std::vector<FieldPlace> fields = {
        {"Date-Color    : ", 4, 4, 20, 2, 1},
        {"Date          : ", 24, 4, 40, 12, 2},
        {"Subject-Color : ", 4, 5, 20, 2, 3},
        {"Subject       : ", 24, 5, 40, 30, 4},
    };
    for (int k = 1; k <= 10; ++k) {
        std::string label = "Line-" + std::to_string(k) + "-Color";
        label += std::string(14 - label.size(), ' ') + ": ";
        const bool left = k % 2 == 1;
        fields.push_back({label, left ? 4 : 24, 6 + (k - 1) / 2, left ? 20 : 40, 2, 3 + 2 * k});
    }
    for (int k = 1; k <= 10; ++k) {
        const std::string label = k < 10 ? std::to_string(k) + " : " : "10: ";
        fields.push_back({label, 4, 11 + k, 8, 70, 4 + 2 * k});
    }
    return fields;
}
const std::vector<FieldPlace> Fields = NewsLayout();

class NewsEditorTest : public SetupTest {
  protected:
    void RunEditor(const std::vector<Key>& script) {
        StartAtMainScreen();
        QueueScript(script);
        EditNewsPage();
        EXPECT_EQ(testpc::KeysLeft(), 0u);
    }
    void RunUntilKeysRunOut(const std::vector<Key>& script) {
        StartAtMainScreen();
        QueueScript(script);
        EXPECT_THROW(EditNewsPage(), testpc::KeysExhausted);
    }
    // A news file whose every line names its page and line: "p3l2" is line 2 of page 3.
    std::vector<std::string> WriteNamedLines(int count) {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            lines.push_back("p" + std::to_string(i / 24 + 1) + "l" + std::to_string(i % 24 + 1));
        }
        WriteDataFile("Kelva.txt", CrLfLines(lines));
        return lines;
    }
};

int FieldBeingEdited() {
    std::vector<std::pair<int, int>> cells;
    for (const FieldPlace& field : Fields)
        cells.emplace_back(field.valueColumn, field.row);
    return setuptest::FieldBeingEdited(cells);
}

TEST_F(NewsEditorTest, OnlyOneToTenOpenAPage) {
    struct Case {
        std::string answer;
        int page;
    };
    const std::vector<Case> cases = {{"1", 1},  {"2", 2},  {"9", 9},  {"10", 10}, {"", 0},
                                     {"0", 0},  {"11", 0}, {"01", 0}, {" 1", 0},  {"1 ", 0},
                                     {"3x", 0}, {"-1", 0}, {"+1", 0}, {"99", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PageOfAnswer(c.answer), c.page) << '"' << c.answer << '"';
}

TEST_F(NewsEditorTest, AnswersThatNameNoPageLeaveTheFileAlone) {
    const std::vector<std::string> lines = WriteNamedLines(30);
    const std::vector<std::vector<Key>> answers = {{Enter},
                                                   {Text("0"), Enter},
                                                   {Text("11"), Enter},
                                                   {Text("01"), Enter},
                                                   {Text(" 1"), Enter},
                                                   {Text("3"), Esc},
                                                   {Esc},
                                                   {Text("x"), Tab}};
    for (const auto& answer : answers) {
        testpc::Reset();
        StartAtMainScreen();
        const std::vector<std::uint8_t> before = ScreenCopy();
        RunEditor(answer);
        EXPECT_EQ(ScreenCopy(), before);
        EXPECT_EQ(ReadDataFile("Kelva.txt"), CrLfLines(lines));
        EXPECT_FALSE(DataFileExists("KELVA1.TXT"));
    }
}

TEST_F(NewsEditorTest, PageQuestionWindow) {
    WriteNamedLines(24);
    RunUntilKeysRunOut({Text("7")});
    ExpectWindow(20, 13, 60, 15, "Question");
    EXPECT_EQ(ScreenText(22, 14, 19), "Edit Page (1-10) : ");
    EXPECT_EQ(AttrAt(22, 14), 0x0A);
    EXPECT_EQ(ScreenText(41, 14, 2), "7\xB0");
    EXPECT_EQ(AttrAt(41, 14), 0x74);
}

TEST_F(NewsEditorTest, AnswersThatOpenTheirPage) {
    struct Case {
        std::vector<Key> answer;
        int page;
    };
    const std::vector<Case> cases = {{{Text("1"), Enter}, 1},
                                     {{Text("10"), Enter}, 10},
                                     {{Text("3"), Enter}, 3},
                                     {{Text("3"), Up}, 3},
                                     {{Text("3"), Down}, 3},
                                     {{Text("3"), Tab}, 3},
                                     {{Text("4"), F3, Text("5"), Enter}, 5}};
    for (const Case& c : cases) {
        testpc::Reset();
        WriteNamedLines(250);
        RunUntilKeysRunOut(c.answer);
        const std::string page = "p" + std::to_string(c.page);
        EXPECT_EQ(ScreenText(3, 3, 19), "News Message Editor");
        EXPECT_EQ(ScreenText(40, 4, 12), page + "l2" + std::string(12 - page.size() - 2, ' '));
        EXPECT_EQ(ScreenText(8, 21, page.size() + 3), page + "l24");
    }
}

TEST_F(NewsEditorTest, DefaultFileSavedAtOnceBecomesElevenEmptyPages) {
    RunEditor({Text("1"), Enter, Esc});
    EXPECT_EQ(ReadDataFile("Kelva.txt"), EmptyLines(264));
    EXPECT_TRUE(DataFileExists("KELVA1.TXT"));
}

TEST_F(NewsEditorTest, DefaultFileIsCreatedBeforeTheQuestion) {
    RunUntilKeysRunOut({});
    EXPECT_EQ(ReadDataFile("Kelva.txt"), EmptyLines(250));
}

TEST_F(NewsEditorTest, EditorWindowLayout) {
    std::vector<std::string> page(24);
    for (int i = 0; i < 24; ++i)
        page[i] = "v" + std::to_string(i + 1);
    WriteDataFile("Kelva.txt", CrLfLines(page));
    RunUntilKeysRunOut({Text("1"), Enter});

    ExpectWindow(1, 3, 80, 23, "News Message Editor");
    EXPECT_EQ(ScreenText(2, 11, 78), std::string(78, ' '));
    EXPECT_EQ(ScreenText(2, 22, 78), std::string(78, ' '));

    for (int i = 0; i < 24; ++i) {
        const FieldPlace& field = Fields[i];
        const std::string value = page[field.pageLine - 1];
        EXPECT_EQ(ScreenText(field.labelColumn, field.row, static_cast<int>(field.label.size())),
                  field.label);
        EXPECT_EQ(AttrAt(field.labelColumn, field.row), 0x0A) << field.label;
        EXPECT_EQ(field.labelColumn + static_cast<int>(field.label.size()), field.valueColumn);
        const int shown = std::min(field.width, static_cast<int>(value.size()));
        EXPECT_EQ(ScreenText(field.valueColumn, field.row, shown), value.substr(0, shown))
            << field.label;
        if (i > 0) {
            EXPECT_EQ(AttrAt(field.valueColumn, field.row), i < 14 ? 0x0C : 0x0E) << field.label;
        }
    }
    EXPECT_EQ(FieldBeingEdited(), 1);
}

TEST_F(NewsEditorTest, MovesFollowTheLayoutAndWrap) {
    struct Case {
        std::vector<Key> keys;
        int field;
    };
    const std::vector<Case> cases = {
        {{}, 1},
        {{Up}, 24},
        {{Up, Down}, 1},
        {{Up, Up}, 23},
        {Repeat(Down, 4), 5},   // from the subject to the colour of body line 1
        {Repeat(Down, 14), 15}, // from the colour of body line 10 to its first text
        {Repeat(Enter, 23), 24},
        {Repeat(Enter, 24), 1},
        {{Tab}, 1},
        {{Down, Text("x"), Tab, Tab}, 2},
    };
    for (const Case& c : cases) {
        testpc::Reset();
        RunUntilKeysRunOut(Join({{Text("1"), Enter}, c.keys}));
        EXPECT_EQ(FieldBeingEdited(), c.field) << c.keys.size() << " keys";
    }
}

TEST_F(NewsEditorTest, EveryFieldIsSavedIntoItsPageLine) {
    // A value of its own in every field, each confirmed with Enter; Esc back on field 1.
    std::vector<Key> keys = {Text("2"), Enter};
    std::vector<std::string> page(24);
    for (int i = 0; i < 24; ++i) {
        const std::string value =
            std::string(1, static_cast<char>('a' + i)) + std::string(1, static_cast<char>('A' + i));
        keys.push_back(Text(value));
        keys.push_back(Enter);
        page[Fields[i].pageLine - 1] = value;
    }
    keys.push_back(Esc);
    RunEditor(keys);

    std::vector<std::string> expected(24);
    expected.insert(expected.end(), page.begin(), page.end());
    expected.resize(264);
    EXPECT_EQ(ReadDataFile("Kelva.txt"), CrLfLines(expected));
}

// Two or three spellings of the news file in one folder: the page shown, the page saved
// and the pages carried along all come from one of them, and only that one is rewritten.
TEST_F(NewsEditorTest, APageSaveReadsAndWritesOneFileWhenTwoSpellingsArePresent) {
    struct Case {
        std::vector<std::string> names;
        std::string chosen;
    };
    const std::vector<Case> cases = {
        {{"Kelva.txt", "KELVA.TXT"}, "KELVA.TXT"},
        {{"Kelva.txt", "KELVA.TXT", "kelva.txt"}, "kelva.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directory(folder_);
        std::filesystem::current_path(folder_);
        // Two pages, every line naming the file it stands in by a letter: "b26" is line 26
        // of the second file.
        std::map<std::string, std::vector<std::string>> contents;
        for (const std::string& name : c.names) {
            const char tag = static_cast<char>('a' + contents.size());
            for (int i = 1; i <= 48; ++i)
                contents[name].push_back(tag + std::to_string(i));
            WriteDataFile(name, CrLfLines(contents[name]));
        }
        testpc::Reset();
        RunUntilKeysRunOut({Text("2"), Enter});
        // The subject of page 2 is line 28.
        EXPECT_EQ(ScreenText(40, 5, 4), contents[c.chosen][27] + " ");

        testpc::Reset();
        RunEditor({Text("2"), Enter, Down, Text("!"), Enter, Esc});
        for (const std::string& name : c.names) {
            std::vector<std::string> lines = contents[name];
            if (name == c.chosen) {
                lines[25] += "!";
                lines.resize(72); // the page after page 2 comes in empty
            }
            EXPECT_EQ(testing::ReadWholeFile(folder_ / name), CrLfLines(lines)) << name;
        }
    }
}

TEST_F(NewsEditorTest, EscDropsOnlyTheFieldItEnds) {
    RunEditor({Text("1"), Enter, Down, Text("1 May"), Enter, Text("12"), Esc});
    std::vector<std::string> expected(264);
    expected[1] = "1 May";
    EXPECT_EQ(ReadDataFile("Kelva.txt"), CrLfLines(expected));
}

TEST_F(NewsEditorTest, SubjectFillsItsThirtyCells) {
    RunUntilKeysRunOut(Join({{Text("1"), Enter}, Repeat(Down, 3), {Text(std::string(30, 'S'))}}));
    EXPECT_EQ(ScreenText(40, 5, 30), std::string(30, 'S'));
    EXPECT_EQ(AttrAt(69, 5), 0x74);
    EXPECT_EQ(ScreenText(70, 5, 1), " ");
    EXPECT_EQ(AttrAt(70, 5), 0x0B);
}

TEST_F(NewsEditorTest, EveryFieldTakesItsWidthAndNoMore) {
    // Typing on at the limit overwrites the last character: "SSS...SV" for the subject.
    for (int field : {1, 2, 4, 5, 14, 15, 24}) {
        std::filesystem::remove(folder_ / "kelva.txt");
        testpc::Reset();
        const int width = Fields[field - 1].width;
        RunEditor(Join({{Text("1"), Enter},
                        Repeat(Down, field - 1),
                        {Text(std::string(width, 'S') + "TUV"), Enter, Esc}}));
        std::vector<std::string> expected(264);
        expected[Fields[field - 1].pageLine - 1] = std::string(width - 1, 'S') + "V";
        EXPECT_EQ(ReadDataFile("Kelva.txt"), CrLfLines(expected)) << "field " << field;
    }
}

TEST_F(NewsEditorTest, FieldsAreLeftInTheirColorsAndTenComesBack) {
    RunUntilKeysRunOut(Join(
        {{Text("1"), Enter, Down, Text("1 May"), Enter}, Repeat(Down, 12), {Text("body"), Enter}}));
    EXPECT_EQ(FieldBeingEdited(), 16);
    EXPECT_EQ(ScreenText(40, 4, 5), "1 May");
    EXPECT_EQ(AttrAt(40, 4), 0x0C);
    EXPECT_EQ(ScreenText(8, 12, 4), "body");
    EXPECT_EQ(AttrAt(8, 12), 0x0E);

    testpc::Reset();
    RunEditor({Text("1"), Enter, Esc});
    EXPECT_EQ(ConsoleTextAttr(), 0x0A);
}

TEST_F(NewsEditorTest, LeavingBringsBackTheMainScreenWithTheCursorHidden) {
    const std::vector<std::vector<Key>> ways = {{Text("1"), Enter, Text("3"), Enter, Esc},
                                                {Text("0"), Enter}};
    for (const auto& way : ways) {
        StartAtMainScreen();
        const std::vector<std::uint8_t> before = ScreenCopy();
        RunEditor(way);
        EXPECT_EQ(ScreenCopy(), before);
        ASSERT_FALSE(testpc::CursorShapes().empty());
        EXPECT_EQ(testpc::CursorShapes().back(), HiddenCursor);
    }
}

} // namespace
} // namespace kelva::setuptest
