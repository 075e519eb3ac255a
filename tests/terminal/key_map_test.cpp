// Keys from ncurses as the PC hands them on.
#include <gtest/gtest.h>

#include <curses.h>
#include <map>
#include <string>

#include "platform/keys.h"
#include "platform/terminal/key_map.h"

namespace kelva {
namespace {

std::string Ext(std::uint8_t scanCode) {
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
        {"Up", true, KEY_UP, Ext(key::Up)},
        {"Down", true, KEY_DOWN, Ext(key::Down)},
        {"Left", true, KEY_LEFT, Ext(key::Left)},
        {"Right", true, KEY_RIGHT, Ext(key::Right)},
        {"Home", true, KEY_HOME, Ext(key::Home)},
        {"End", true, KEY_END, Ext(key::End)},
        {"PgUp", true, KEY_PPAGE, Ext(key::PgUp)},
        {"PgDn", true, KEY_NPAGE, Ext(key::PgDn)},
        {"Ins", true, KEY_IC, Ext(key::Ins)},
        {"Del", true, KEY_DC, Ext(key::Del)},
        {"keypad Home", true, KEY_A1, Ext(key::Home)},
        {"keypad PgUp", true, KEY_A3, Ext(key::PgUp)},
        {"keypad End", true, KEY_C1, Ext(key::End)},
        {"keypad PgDn", true, KEY_C3, Ext(key::PgDn)},
        {"Find (Home on vt220-like terminals)", true, KEY_FIND, Ext(key::Home)},
        {"Select (End on vt220-like terminals)", true, KEY_SELECT, Ext(key::End)},
        {"F1", true, KEY_F(1), Ext(key::F1)},
        {"F3", true, KEY_F(3), Ext(key::F3)},
        {"F10", true, KEY_F(10), Ext(key::F10)},
        {"F11", true, KEY_F(11), Ext(key::F11)},
        {"F12", true, KEY_F(12), Ext(key::F12)},
        {"Shift+Tab", true, KEY_BTAB, Ext(key::ShiftTab)},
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
        {"Ctrl+@", false, 0, Ext(key::CtrlAt)},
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
