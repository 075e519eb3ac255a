#include "toolkit/field_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid_test_support.h"
#include "platform/pc/text_console.h"
#include "platform/pc/video_grid.h"
#include "platform/testing/test_pc.h"
#include "toolkit/key_wait.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace kelva {
namespace {

using namespace testpc::keys;
using gridtest::Grid;
using gridtest::GridNow;
using testpc::Text;

// What the screen showed at one moment of a key wait.
struct Snapshot {
    Grid grid;
    int cursorX = 0;
    int cursorY = 0;
    std::pair<std::uint8_t, std::uint8_t> shape{};
};

std::vector<Snapshot> snapshots;

void TakeSnapshot() {
    Snapshot s;
    s.grid = GridNow();
    s.cursorX = ConsoleWhereX();
    s.cursorY = ConsoleWhereY();
    if (!testpc::CursorShapes().empty()) s.shape = testpc::CursorShapes().back();
    snapshots.push_back(s);
}

std::string CharsOf(const Grid& g, int column, int row, int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += static_cast<char>(g[CellOffset(column + i, row)]);
    return s;
}

std::string AttrsOf(const Grid& g, int column, int row, int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += static_cast<char>(g[CellOffset(column + i, row) + 1]);
    return s;
}

std::string Repeat(int n, int ch) {
    return std::string(n, static_cast<char>(ch));
}

const std::pair<std::uint8_t, std::uint8_t> NormalShape{6, 7};
const std::pair<std::uint8_t, std::uint8_t> BlockShape{4, 7};

constexpr std::uint8_t EditAttr = 116;
constexpr std::uint8_t RestAttr = 0x0A;
constexpr int Column = 20;
constexpr int Row = 10;

// Keys are queued so that the waiting hook sees the screen once before each key:
// snapshots[i] is the field as it stood when key i was awaited.
class FieldEditorTest : public gridtest::ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        InitInput();
        Input.FieldStatus = 2;
        Input.InsertMode = false;
        ConsoleSetTextAttr(RestAttr);
        snapshots.clear();
        KeyWait.WaitIdleHook = TakeSnapshot;
    }

    void Keys(const std::vector<testpc::Key>& script) { testpc::QueueScript(script, 1); }

    // Edits `text` in a field at (Column, Row) with the queued keys.
    void Edit(std::string& text, int width, int maxLength, int charClass = 1) {
        EditInputField(Column, Row, width, maxLength, text, charClass, Input, EditAttr);
    }
    std::string Shown(int width) { return CharsOf(GridNow(), Column, Row, width); }
    std::string ShownAt(std::size_t snapshot, int width) {
        return CharsOf(snapshots.at(snapshot).grid, Column, Row, width);
    }
    int CursorCellAt(std::size_t snapshot) { return snapshots.at(snapshot).cursorX - Column; }
};

TEST_F(FieldEditorTest, TextAndFillerColorsWhileEditingAndAtRest) {
    std::string text = "ABC";
    Keys({Enter});
    Edit(text, 10, 30);

    ASSERT_EQ(snapshots.size(), 1u);
    const Snapshot& editing = snapshots[0];
    EXPECT_EQ(CharsOf(editing.grid, Column, Row, 10), "ABC" + Repeat(7, 176));
    EXPECT_EQ(AttrsOf(editing.grid, Column, Row, 10), Repeat(3, 0x74) + Repeat(7, 0x70));
    EXPECT_EQ(editing.cursorX, Column + 3);
    EXPECT_EQ(editing.cursorY, Row);
    EXPECT_EQ(editing.shape, NormalShape);

    const Grid rest = GridNow();
    EXPECT_EQ(CharsOf(rest, Column, Row, 10), "ABC" + Repeat(7, 176));
    EXPECT_EQ(AttrsOf(rest, Column, Row, 10), Repeat(3, 0x0A) + Repeat(7, 0x00));
    // Nothing outside the field was drawn.
    EXPECT_EQ(rest[CellOffset(Column - 1, Row)], 0x20);
    EXPECT_EQ(rest[CellOffset(Column + 10, Row)], 0x20);
}

TEST_F(FieldEditorTest, TextAsWideAsTheFieldStartsWithTheCursorRightOfIt) {
    std::string text = "ABCDE";
    Keys({Enter});
    Edit(text, 5, 30);
    EXPECT_EQ(ShownAt(0, 5), "ABCDE");
    EXPECT_EQ(CursorCellAt(0), 5);
}

TEST_F(FieldEditorTest, TextWiderThanTheFieldScrollsWithRightAndEnd) {
    std::string text = "ABCDEFGHIJ";
    for (int i = 0; i < 5; ++i)
        Keys({Right});
    Keys({End, Home, Enter});
    Edit(text, 5, 30);

    EXPECT_EQ(ShownAt(0, 5), "ABCDE");
    EXPECT_EQ(CursorCellAt(0), 0);
    EXPECT_EQ(ShownAt(4, 5), "ABCDE"); // four times Right: on the last cell
    EXPECT_EQ(CursorCellAt(4), 4);
    EXPECT_EQ(ShownAt(5, 5), "BCDEF"); // the fifth Right scrolls
    EXPECT_EQ(CursorCellAt(5), 4);
    EXPECT_EQ(ShownAt(6, 5), "GHIJ" + Repeat(1, 176)); // End: after the text
    EXPECT_EQ(CursorCellAt(6), 4);
    EXPECT_EQ(ShownAt(7, 5), "ABCDE"); // Home
    EXPECT_EQ(CursorCellAt(7), 0);
    EXPECT_EQ(text, "ABCDEFGHIJ");
}

TEST_F(FieldEditorTest, EndOnAFullFieldStopsOnTheLastCharacter) {
    std::string text = "ABCDEFGHIJ";
    Keys({End, Enter});
    Edit(text, 5, 10);
    EXPECT_EQ(ShownAt(1, 5), "FGHIJ");
    EXPECT_EQ(CursorCellAt(1), 4);
}

// Mended: a text longer than maxLength, scrolled and then cut back to maxLength, would
// leave the view starting past the cursor after End, and the cursor left of the field.
TEST_F(FieldEditorTest, EndAfterAnOverLongTextWasCutKeepsTheCursorOnTheField) {
    std::string text = "ABCDEFGHIJKL";
    Keys({End}); // End: cursor on L, view from H
    for (int i = 0; i < 6; ++i)
        Keys({Left}); // Left to F, the view following from G on
    for (int i = 0; i < 7; ++i)
        Keys({Del}); // Del F to L: "ABCDE" is left, the view still from F
    Keys({End, Enter});
    Edit(text, 5, 5);
    EXPECT_EQ(ShownAt(14, 5), Repeat(5, 176));
    EXPECT_EQ(ShownAt(15, 5), "ABCDE");
    EXPECT_EQ(CursorCellAt(15), 4);
    EXPECT_EQ(text, "ABCDE");
}

// Mended: End with an empty text and maxLength 0 would put the cursor before the text.
TEST_F(FieldEditorTest, EndOnAFieldThatMayHoldNothingKeepsTheCursorOnTheField) {
    std::string text;
    Keys({End, Text("A"), Enter});
    Edit(text, 5, 0);
    EXPECT_EQ(CursorCellAt(1), 0);
    EXPECT_EQ(CursorCellAt(2), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(testpc::Bells(), 0);
}

TEST_F(FieldEditorTest, TextLongerThanMaxLengthRefusesTypingButShortens) {
    std::string text = "ABCDEFGH";
    Keys({Text("X")}); // insert at the end: refused
    Keys({Home});
    Keys({Text("X")}); // overwrite inside: refused too
    Keys({Ins});       // insert mode
    Keys({Text("X")}); // refused
    Keys({Del});       // Del removes A
    Keys({End});
    Keys({Backspace, Enter}); // End stopped on H, the last character: Backspace removes G
    Edit(text, 10, 5);
    EXPECT_EQ(text, "BCDEFH");
    EXPECT_EQ(testpc::Bells(), 0);
    EXPECT_EQ(Shown(10), "BCDEFH" + Repeat(4, 176));
}

TEST_F(FieldEditorTest, FullFieldInInsertModeIsSilent) {
    std::string text = "ABCDE";
    Input.InsertMode = true;
    Keys({Text("X"), Home, Text("X"), Enter});
    Edit(text, 10, 5);
    EXPECT_EQ(text, "ABCDE");
    EXPECT_EQ(testpc::Bells(), 0);
    EXPECT_EQ(snapshots[1].grid, snapshots[0].grid);
    EXPECT_EQ(snapshots[3].grid, snapshots[2].grid);
}

TEST_F(FieldEditorTest, OverwriteAtMaxLengthKeepsReplacingTheLastCharacter) {
    std::string text = "ABC";
    Keys({Text("XYZW"), Enter});
    Edit(text, 10, 5);
    EXPECT_EQ(text, "ABCXW");
    EXPECT_EQ(CursorCellAt(4), 4);
}

TEST_F(FieldEditorTest, InsertInsideTheTextMovesTheRestRight) {
    std::string text = "ABC";
    Input.InsertMode = true;
    Keys({Home, Right, Text("xy"), Enter});
    Edit(text, 10, 30);
    EXPECT_EQ(text, "AxyBC");
    EXPECT_EQ(CursorCellAt(4), 3);
}

TEST_F(FieldEditorTest, TypingPastTheLastCellScrollsTheView) {
    std::string text = "";
    Keys({Text("ABCDEFG"), Enter});
    Edit(text, 5, 30);
    EXPECT_EQ(text, "ABCDEFG");
    EXPECT_EQ(ShownAt(7, 5), "DEFG" + Repeat(1, 176));
    EXPECT_EQ(CursorCellAt(7), 4);
}

TEST_F(FieldEditorTest, LowerCaseIsAcceptedByItsCapitalAndStoredAsTyped) {
    std::string text;
    Keys({Text("abXy"), Enter});
    Edit(text, 10, 30, 2);
    EXPECT_EQ(text, "abXy");
    EXPECT_EQ(testpc::Bells(), 0);
}

TEST_F(FieldEditorTest, ClassOneRefusesCtrlZGraveAndBraceWithTheBellAndKeepsCtrlC) {
    std::string text = "A";
    Keys({Text("\x1a`}\x03{"), Enter});
    Edit(text, 10, 30);
    EXPECT_EQ(text, std::string("A\x03{"));
    EXPECT_EQ(testpc::Bells(), 3);
    // The bell changes no cell and leaves the cursor where it was.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(snapshots[i].grid, snapshots[0].grid);
        EXPECT_EQ(snapshots[i].cursorX, snapshots[0].cursorX);
    }
}

TEST_F(FieldEditorTest, ControlCharactersInTheTextShowAsCellsAndDoNotActOnTheConsole) {
    std::string text = std::string("\a\n\x03", 3);
    Keys({Enter});
    Edit(text, 10, 30);
    EXPECT_EQ(testpc::Bells(), 0);
    EXPECT_EQ(Shown(3), text);
    EXPECT_EQ(ConsoleWhereY(), Row);
}

TEST_F(FieldEditorTest, EscAfterChangesLeavesTheTextButShowsTheChangedBuffer) {
    std::string text = "ABC";
    Keys({Text("X"), Esc});
    Edit(text, 10, 30);
    EXPECT_EQ(text, "ABC");
    EXPECT_EQ(Input.FieldStatus, 4);
    EXPECT_EQ(Input.LastKey, 27);
    const Grid rest = GridNow();
    EXPECT_EQ(CharsOf(rest, Column, Row, 5), "ABCX" + Repeat(1, 176));
    EXPECT_EQ(AttrsOf(rest, Column, Row, 5), Repeat(4, 0x0A) + Repeat(1, 0x00));
}

struct EndingCase {
    const char* name;
    std::uint8_t statusIn;
    testpc::Key key;
    std::uint8_t lastKey;
    std::uint8_t statusOut;
    bool textKept; // the edited buffer is written back
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

class FieldEndingTest : public FieldEditorTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(FieldEndingTest, EndsWithTheStatusAndLastKey) {
    const EndingCase& c = GetParam();
    std::string text = "AB";
    Input.FieldStatus = c.statusIn;
    Keys({Text("C"), c.key});
    Edit(text, 10, 30);
    EXPECT_EQ(Input.FieldStatus, c.statusOut);
    EXPECT_EQ(Input.LastKey, c.lastKey);
    EXPECT_EQ(text, c.textKept ? "ABC" : "AB");
    EXPECT_EQ(testpc::KeysLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, FieldEndingTest,
                         ::testing::Values(EndingCase{"TabStatus0", 0, Tab, 9, 6, true},
                                           EndingCase{"TabStatus1", 1, Tab, 9, 6, true},
                                           EndingCase{"EnterStatus0", 0, Enter, 13, 0, true},
                                           EndingCase{"EnterStatus2", 2, Enter, 13, 3, true},
                                           EndingCase{"EnterStatus1", 1, Enter, 13, 3, true},
                                           EndingCase{"EscStatus0", 0, Esc, 27, 0, false},
                                           EndingCase{"EscStatus2", 2, Esc, 27, 4, false},
                                           EndingCase{"UpStatus2", 2, Up, 72, 5, true},
                                           EndingCase{"DownStatus2", 2, Down, 80, 6, true},
                                           EndingCase{"UpStatus1", 1, Up, 72, 5, true},
                                           EndingCase{"DownStatus1", 1, Down, 80, 6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldEditorTest, UpAndDownDoNotEndAFieldWithStatusZero) {
    std::string text = "AB";
    Input.FieldStatus = 0;
    Keys({Up, Down, Enter});
    Edit(text, 10, 30);
    EXPECT_EQ(Input.LastKey, 13);
    EXPECT_EQ(Input.FieldStatus, 0);
}

TEST_F(FieldEditorTest, F3BringsBackTheCallersTextWithTheCursorAtOne) {
    std::string text = "ABC";
    Keys({Text("XY"), F3, Text("Z"), Enter});
    Edit(text, 10, 30);
    EXPECT_EQ(ShownAt(3, 10), "ABC" + Repeat(7, 176));
    EXPECT_EQ(CursorCellAt(3), 0);
    EXPECT_EQ(text, "ZBC");
}

TEST_F(FieldEditorTest, F3WorksWithStatusOne) {
    std::string text = "ABC";
    Input.FieldStatus = 1;
    Keys({Text("X"), F3, Enter});
    Edit(text, 10, 30);
    EXPECT_EQ(text, "ABC");
    EXPECT_EQ(CursorCellAt(2), 0);
}

TEST_F(FieldEditorTest, StatusOneIgnoresTheEditingKeysButNotTyping) {
    std::string text = "ABC";
    Input.FieldStatus = 1;
    Keys({F3});        // F3 puts the cursor on A
    Keys({Text("X")}); // overwrites A; the cursor moves on to B
    Keys({Left, Home, Del, Ins, Right, End});
    Keys({Backspace, Text("Y"), Enter});
    Edit(text, 10, 30);
    for (std::size_t i = 3; i <= 9; ++i) {
        EXPECT_EQ(snapshots[i].grid, snapshots[2].grid) << "key " << i;
        EXPECT_EQ(snapshots[i].cursorX, snapshots[2].cursorX) << "key " << i;
    }
    EXPECT_EQ(CursorCellAt(2), 1);
    EXPECT_FALSE(Input.InsertMode);
    EXPECT_EQ(text, "XYC");
    EXPECT_EQ(CursorCellAt(10), 2);
}

TEST_F(FieldEditorTest, InsertModeChosenInOneFieldHoldsInTheNext) {
    std::string first = "ABC";
    Keys({Ins, Enter});
    Edit(first, 10, 30);
    EXPECT_TRUE(Input.InsertMode);
    EXPECT_EQ(snapshots[1].shape, BlockShape);

    snapshots.clear();
    std::string second = "DEF";
    Keys({Home, Text("X"), Enter});
    Edit(second, 10, 30);
    EXPECT_EQ(snapshots[0].shape, BlockShape);
    EXPECT_EQ(second, "XDEF");

    snapshots.clear();
    Keys({Ins, Enter});
    Edit(second, 10, 30);
    EXPECT_FALSE(Input.InsertMode);
    EXPECT_EQ(snapshots[1].shape, NormalShape);
}

TEST_F(FieldEditorTest, AnExtendedKeyWithoutActionChangesNothing) {
    std::string text = "ABC";
    Keys({F1, Enter});
    Edit(text, 10, 30);
    EXPECT_EQ(snapshots[1].grid, snapshots[0].grid);
    EXPECT_EQ(snapshots[1].cursorX, snapshots[0].cursorX);
    EXPECT_EQ(text, "ABC");
    EXPECT_EQ(testpc::Bells(), 0);
}

TEST_F(FieldEditorTest, DelAndBackspaceAtTheirEndsDoNothing) {
    std::string text = "AB";
    Keys({Del}); // Del after the text
    Keys({Home});
    Keys({Backspace}); // Backspace at 1
    Keys({Left});      // Left at 1
    Keys({End});
    Keys({Right}); // Right past the end
    Keys({Enter});
    Edit(text, 10, 30);
    EXPECT_EQ(text, "AB");
    EXPECT_EQ(snapshots[1].grid, snapshots[0].grid);
    EXPECT_EQ(CursorCellAt(3), 0);
    EXPECT_EQ(CursorCellAt(4), 0);
    EXPECT_EQ(CursorCellAt(6), 2);
}

TEST_F(FieldEditorTest, BackspaceAtTheFirstVisiblePositionScrollsBack) {
    std::string text = "ABCDEFGHIJ";
    Keys({End}); // End: cursor 11, first visible 7
    for (int i = 0; i < 4; ++i)
        Keys({Left}); // Left to position 7, the first visible one
    Keys({Backspace, Enter});
    Edit(text, 5, 30);
    EXPECT_EQ(ShownAt(5, 5), "GHIJ" + Repeat(1, 176));
    EXPECT_EQ(CursorCellAt(5), 0);
    // F (out of view) is gone and the view moved back with the cursor, which stays on G.
    EXPECT_EQ(ShownAt(6, 5), "GHIJ" + Repeat(1, 176));
    EXPECT_EQ(CursorCellAt(6), 0);
    EXPECT_EQ(text, "ABCDEGHIJ");
}

TEST_F(FieldEditorTest, TheFieldEndsWithTheCursorPlacedAndNoKeyLeftOver) {
    std::string text = "ABC";
    Keys({Enter});
    Edit(text, 10, 30);
    EXPECT_EQ(ConsoleWhereX(), Column + 3);
    EXPECT_EQ(ConsoleWhereY(), Row);
    EXPECT_EQ(testpc::KeysLeft(), 0u);
}

// Each class's characters as the documentation lists them (capitals only; typing a
// lower-case letter is tested by its capital).
struct ClassCase {
    int charClass;
    std::string set;
};
void PrintTo(const ClassCase& c, std::ostream* os) {
    *os << "class " << c.charClass;
}

std::string AllExcept(const std::string& missing) {
    std::string s;
    for (int c = 1; c <= 255; ++c)
        if (missing.find(static_cast<char>(c)) == std::string::npos) s += static_cast<char>(c);
    return s;
}

std::string ClassFiveSet() {
    std::string s;
    for (int c = 33; c <= 126; ++c)
        if (std::string("`#',;<>?[]{|}").find(static_cast<char>(c)) == std::string::npos &&
            !(c >= 'a' && c <= 'z'))
            s += static_cast<char>(c);
    return s + "\x9c";
}

class CharacterClassTest : public FieldEditorTest,
                           public ::testing::WithParamInterface<ClassCase> {};

TEST_P(CharacterClassTest, TypingEveryCodeKeepsExactlyTheClassesCharacters) {
    const ClassCase& c = GetParam();
    std::string typed;
    std::string expected;
    for (int code = 1; code <= 255; ++code) {
        if (code == 8 || code == 9 || code == 13 || code == 27)
            continue; // the editing and ending keys
        typed += static_cast<char>(code);
        const int upper = code >= 'a' && code <= 'z' ? code - 32 : code;
        if (c.set.find(static_cast<char>(upper)) != std::string::npos)
            expected += static_cast<char>(code);
    }
    testpc::QueueScript({Text(typed), Enter});
    std::string text;
    Edit(text, 40, 255, static_cast<std::uint8_t>(c.charClass));
    EXPECT_EQ(text, expected);
    EXPECT_EQ(testpc::Bells(), static_cast<int>(typed.size() - expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Classes, CharacterClassTest,
    ::testing::Values(ClassCase{0, ""},
                      // Everything but 0, the grave accent, the closing brace and Ctrl-Z.
                      ClassCase{1, AllExcept(std::string("`}\x1a"))},
                      ClassCase{2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, ClassCase{3, "0123456789"},
                      ClassCase{4, "0123456789+-E."}, ClassCase{5, ClassFiveSet()},
                      ClassCase{6, "-,()0123456789"}, ClassCase{7, "0123456789+-"},
                      ClassCase{8, ""}, ClassCase{255, ""}));

// WaitKey and the idle clock: one second passes with every poll, so the clock is out
// after KeyWait.ClockDelay + 1 polls.
class WaitKeyTest : public FieldEditorTest {
  protected:
    void SetUp() override {
        FieldEditorTest::SetUp();
        testpc::SetClockStepPerPoll(100);
        WriteAt(1, 1, 14, 1, "a screen to keep");
        ConsoleGotoXY(33, 12);
    }
};

TEST_F(WaitKeyTest, TheScreenAfterTheKeyIsTheScreenBeforeIt) {
    const Grid before = GridNow();
    testpc::QueueScript({Text("A")}, 200);
    std::uint8_t key = 0;
    EXPECT_FALSE(WaitKey(key));
    EXPECT_EQ(key, 'A');
    ASSERT_EQ(snapshots.size(), 200u);
    EXPECT_NE(snapshots.back().grid, before); // the clock did draw
    EXPECT_EQ(snapshots[100].grid, before);   // but not within the delay
    EXPECT_EQ(GridNow(), before);
    EXPECT_EQ(ConsoleWhereX(), 33);
    EXPECT_EQ(ConsoleWhereY(), 12);
}

// Before the clock is out a pass sleeps until just after the next change of the seconds,
// so the clock sees every change and still comes out at the 121st; from then on the
// passes keep the pace of KeyPressed (not recorded as waits), a cell blanked each.
TEST_F(WaitKeyTest, BeforeTheClockIsOutEachPassSleepsUntilTheSecondsChange) {
    testpc::SetClock({12, 0, 0, 37});
    const Grid before = GridNow();
    testpc::QueueScript({Text("A")}, 130);
    std::uint8_t key = 0;
    EXPECT_FALSE(WaitKey(key));
    EXPECT_EQ(key, 'A');
    const std::vector<unsigned>& waits = testpc::KeyWaits();
    ASSERT_EQ(waits.size(), 121u);
    EXPECT_EQ(waits[0], 630u + 20); // 12:00:00.37 to 12:00:01.02
    for (std::size_t i = 1; i < waits.size(); ++i)
        ASSERT_EQ(waits[i], 980u + 20) << i; // .02 to the next .02
    ASSERT_EQ(snapshots.size(), 130u);
    EXPECT_EQ(snapshots[119].grid, before);
    EXPECT_NE(snapshots[120].grid, before);
}

// A key that is there is answered without a wait.
TEST_F(WaitKeyTest, AWaitingKeyIsTakenAtOnce) {
    testpc::QueueScript({Text("A")});
    std::uint8_t key = 0;
    EXPECT_FALSE(WaitKey(key));
    EXPECT_EQ(key, 'A');
    EXPECT_TRUE(testpc::KeyWaits().empty());
    EXPECT_EQ(testpc::KeyPolls(), 1);
}

TEST_F(WaitKeyTest, AnExtendedKeyIsItsScanCode) {
    testpc::QueueScript({Up}, 5);
    std::uint8_t key = 0;
    EXPECT_TRUE(WaitKey(key));
    EXPECT_EQ(key, 72);
    EXPECT_EQ(testpc::KeysLeft(), 0u);
}

TEST_F(WaitKeyTest, WithTheClockOffNothingIsDrawn) {
    const Grid before = GridNow();
    KeyWait.ClockEnabled = false;
    testpc::QueueScript({Text("A")}, 300);
    std::uint8_t key = 0;
    WaitKey(key);
    for (const Snapshot& s : snapshots)
        ASSERT_EQ(s.grid, before);
    // With nothing due a pass sleeps as in the menu.
    EXPECT_EQ(testpc::KeyWaits(),
              std::vector<unsigned>(300, static_cast<unsigned>(IdlePass.count())));
}

TEST_F(WaitKeyTest, TheKeyThatEndsTheIdleDisplayIsTyped) {
    std::string text = "AB";
    testpc::QueueScript({Text("c")}, 200);
    testpc::QueueScript({Enter});
    Edit(text, 10, 30);
    EXPECT_EQ(text, "ABc");
    EXPECT_EQ(Input.LastKey, 13);
}

TEST(InputInitTest, RestoresTheDefaultsAndTurnsBreakCheckingOff) {
    testpc::Reset();
    SetBreakCheck(true);
    KeyWait.ClockEnabled = false;
    KeyWait.ClockDelay = 5;
    KeyWait.WaitIdleHook = nullptr;
    Input.LastKey = 99;
    InitInput();
    EXPECT_FALSE(testpc::BreakCheck());
    EXPECT_TRUE(KeyWait.ClockEnabled);
    EXPECT_EQ(KeyWait.ClockDelay, 120);
    EXPECT_EQ(Input.LastKey, 0);
    ASSERT_NE(KeyWait.WaitIdleHook, nullptr);
    KeyWait.WaitIdleHook();
}

} // namespace
} // namespace kelva
