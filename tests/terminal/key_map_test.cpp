// Keys from ncurses as the PC hands them on.
#include <gtest/gtest.h>

#include <curses.h>
#include <map>
#include <string>

#include "platform/terminal/key_map.h"

namespace kelva {
namespace {

std::string Ext(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

struct KeyCase {
    const char* name;
    bool isKeyCode;
    std::uint32_t code;
    std::string bytes;
};

TEST(KeyMap, TerminalKeysGivePcKeyBytes) {
    const KeyCase cases[] = {
        {"Up", true, KEY_UP, Ext(72)},
        {"Down", true, KEY_DOWN, Ext(80)},
        {"Left", true, KEY_LEFT, Ext(75)},
        {"Right", true, KEY_RIGHT, Ext(77)},
        {"Home", true, KEY_HOME, Ext(71)},
        {"End", true, KEY_END, Ext(79)},
        {"PgUp", true, KEY_PPAGE, Ext(73)},
        {"PgDn", true, KEY_NPAGE, Ext(81)},
        {"Ins", true, KEY_IC, Ext(82)},
        {"Del", true, KEY_DC, Ext(83)},
        {"keypad Home", true, KEY_A1, Ext(71)},
        {"keypad PgUp", true, KEY_A3, Ext(73)},
        {"keypad End", true, KEY_C1, Ext(79)},
        {"keypad PgDn", true, KEY_C3, Ext(81)},
        {"Find (Home on vt220-like terminals)", true, KEY_FIND, Ext(71)},
        {"Select (End on vt220-like terminals)", true, KEY_SELECT, Ext(79)},
        {"F1", true, KEY_F(1), Ext(59)},
        {"F3", true, KEY_F(3), Ext(61)},
        {"F10", true, KEY_F(10), Ext(68)},
        {"F11", true, KEY_F(11), Ext(133)},
        {"F12", true, KEY_F(12), Ext(134)},
        {"Shift+Tab", true, KEY_BTAB, Ext(15)},
        {"Backspace key", true, KEY_BACKSPACE, "\b"},
        {"keypad Enter", true, KEY_ENTER, "\r"},
        {"mouse", true, KEY_MOUSE, ""},
        {"F13", true, KEY_F(13), ""},
        {"Enter", false, 13, "\r"},
        {"Tab", false, 9, "\t"},
        {"Esc", false, 27, "\x1B"},
        {"Ctrl+C", false, 3, "\x03"},
        {"Ctrl+H", false, 8, "\b"},
        {"DEL as Backspace", false, 127, "\b"},
        {"Ctrl+@", false, 0, Ext(3)},
        {"a", false, 'a', "a"},
        {"`", false, '`', "`"},
        {"e acute", false, U'é', "\x82"},
        {"pound", false, U'£', "\x9C"},
        {"u umlaut", false, U'ü', "\x81"},
        {"sharp s", false, U'ß', "\xE1"},
        {"section", false, U'§', "\x15"},
        {"euro has no code", false, U'€', ""},
        {"A grave has no code", false, U'À', ""},
        {"CJK has no code", false, U'中', ""},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(PcKeyBytes(c.isKeyCode, c.code), c.bytes) << c.name;
    }
}

TEST(KeyMap, ExtraSequencesCoverHomeEndAndPuttyKeys) {
    std::map<std::string, int> bound;
    for (const ExtraKeySequence& extra : ExtraKeySequences()) {
        const std::string sequence = extra.sequence;
        EXPECT_EQ(sequence[0], '\033') << sequence;
        EXPECT_TRUE(bound.emplace(sequence, extra.key).second) << "twice: " << sequence.substr(1);
        // Each names a key that the PC has.
        EXPECT_FALSE(PcKeyBytes(true, static_cast<std::uint32_t>(extra.key)).empty())
            << sequence.substr(1);
    }
    const std::pair<const char*, int> expected[] = {
        {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END},   {"\033[7~", KEY_HOME},
        {"\033[8~", KEY_END},  {"\033[11~", KEY_F(1)}, {"\033[13~", KEY_F(3)},
        {"\033[[C", KEY_F(3)}, {"\033OR", KEY_F(3)},   {"\033[21~", KEY_F(10)},
    };
    for (const auto& [sequence, key] : expected) {
        const auto found = bound.find(sequence);
        ASSERT_NE(found, bound.end()) << sequence + 1;
        EXPECT_EQ(found->second, key) << sequence + 1;
    }
}

} // namespace
} // namespace kelva
