// Keys from ncurses as the PC hands them on.
#include <gtest/gtest.h>

#include <curses.h>
#include <map>
#include <string>
#include <vector>

#include "platform/pc/keys.h"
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

// One step of what the terminal gives: bytes, a key ncurses decoded, or the end of the
// Esc delay with nothing more.
struct Step {
    std::string bytes;
    int key = 0;
    bool quiet = false;
};
Step Quiet() {
    return {"", 0, true};
}
Step Key(int code) {
    return {"", code, false};
}

struct DecodeCase {
    const char* name;
    std::vector<Step> steps;
    std::string keys;
};

std::string Decode(const std::vector<Step>& steps) {
    KeyDecoder decoder;
    std::string keys;
    for (const Step& step : steps) {
        for (const char byte : step.bytes) {
            DecodeTerminalInput(decoder, {InputKind::Byte, static_cast<std::uint8_t>(byte)}, keys);
        }
        if (step.key != 0) {
            DecodeTerminalInput(decoder, {InputKind::Key, static_cast<std::uint32_t>(step.key)},
                                keys);
        }
        if (step.quiet) {
            DecodeTerminalInput(decoder, {InputKind::Quiet}, keys);
        }
    }
    // Whatever is still collected ends with the Esc delay.
    DecodeTerminalInput(decoder, {InputKind::Quiet}, keys);
    EXPECT_FALSE(DecoderWaiting(decoder));
    return keys;
}

TEST(KeyDecoder, KeysAreKeysAndTextIsText) {
    const std::string altX = Ext(45);
    const DecodeCase cases[] = {
        // Esc and Alt.
        {"lone Esc", {{"\x1b"}, Quiet()}, "\x1b"},
        {"two Escs apart", {{"\x1b"}, Quiet(), {"\x1b"}, Quiet()}, "\x1b\x1b"},
        {"Alt+x", {{"\x1bx"}}, altX},
        {"Alt+X", {{"\x1bX"}}, altX},
        {"Alt+A then a",
         {{"\x1b"
           "a"},
          {"a"}},
         Ext(30) + "a"},
        {"Alt+1 and Alt+0",
         {{"\x1b"
           "1\x1b"
           "0"}},
         Ext(120) + Ext(129)},
        {"Alt+Shift+O alone", {{"\x1bO"}, Quiet()}, Ext(24)},
        {"Alt+Enter", {{"\x1b\r"}}, ""},
        {"Alt+]", {{"\x1b]"}, Quiet()}, ""},
        {"Alt+punctuation", {{"\x1b.\x1b-\x1b/"}}, ""},
        {"Alt+Esc", {{"\x1b\x1b"}, Quiet()}, ""},
        {"Alt+Backspace", {{"\x1b\x7f"}}, ""},
        {"Alt+e acute", {{"\x1b\xc3\xa9"}, {"z"}}, "z"},
        {"Alt+Up as a key", {{"\x1b"}, Key(KEY_UP), {"k"}}, "k"},
        {"Esc Esc [A (Alt+Up on some terminals)", {{"\x1b\x1b[A"}, {"k"}}, "k"},
        {"Esc Esc then a letter", {{"\x1b\x1bx"}, {"k"}}, "k"},
        // Sequences the program does not know, read to their end.
        {"mouse report", {{"\x1b[<0;10;10M"}, {"k"}}, "k"},
        {"mouse release", {{"\x1b[<0;10;10m"}}, ""},
        {"mouse report, old form", {{"\x1b[M #!"}, {"k"}}, "k"},
        {"focus in and out", {{"\x1b[I\x1b[O"}, {"k"}}, "k"},
        {"bracketed paste", {{"\x1b[200~Hi there\r\x1b[201~"}}, "Hi there\r"},
        {"Alt+Up as a sequence", {{"\x1b[1;3A"}}, ""},
        {"keypad sequence", {{"\x1bOp"}, {"k"}}, "k"},
        {"modified keypad sequence", {{"\x1bO5P"}}, ""},
        {"colour answer (OSC, BEL)", {{"\x1b]11;rgb:0000/0000/0000\a"}, {"k"}}, "k"},
        {"title answer (OSC, ST)", {{"\x1b]l title\x1b\\"}, {"k"}}, "k"},
        {"status answer (DCS, ST)", {{"\x1bP1$r0;1m\x1b\\"}, {"k"}}, "k"},
        {"capability answer (DCS) split across reads",
         {{"\x1bP1+r636f6c6f7273"}, {"=323536\x1b"}, {"\\"}, {"k"}},
         "k"},
        {"DCS cut short by the Esc delay", {{"\x1bPzz typed?"}, Quiet(), {"k"}}, "k"},
        {"DCS with an Esc in it", {{"\x1bPab\x1bx"}, {"k"}}, Ext(45) + "k"},
        {"empty DCS", {{"\x1bP\x1b\\"}, {"k"}}, "k"},
        {"Alt+Shift+P alone", {{"\x1bP"}, Quiet(), {"k"}}, Ext(25) + "k"},
        {"Alt+Shift+P then a key", {{"\x1bP"}, Key(KEY_UP)}, Ext(25) + Ext(key::Up)},
        {"Alt+p", {{"\x1bp"}, {"k"}}, Ext(25) + "k"},
        {"Esc Esc P", {{"\x1b\x1bP"}, Quiet(), {"k"}}, "k"},
        {"application command answer (APC)", {{"\x1b_Gi=1;OK\x1b\\"}, {"k"}}, "k"},
        {"privacy message (PM)", {{"\x1b^secret\a"}, {"k"}}, "k"},
        {"sequence split across reads", {{"\x1b[<0;1"}, {"0;10M"}, {"k"}}, "k"},
        {"sequence cut short by the Esc delay", {{"\x1b[12"}, Quiet(), {"k"}}, "k"},
        {"sequence broken by a control byte", {{"\x1b[12\r"}}, "\r"},
        {"sequence broken by a key", {{"\x1b[1"}, Key(KEY_DOWN)}, Ext(key::Down)},
        // Glyphs whose code is an editing key's.
        {"Q left-arrow Z", {{"Q\xe2\x86\x90Z"}}, "QZ"},
        {"eighth note (13)", {{"\xe2\x99\xaa"}}, ""},
        {"inverse bullet (8)", {{"\xe2\x97\x98"}}, ""},
        {"circle (9)", {{"\xe2\x97\x8b"}}, ""},
        {"smiley still 1", {{"\xe2\x98\xba"}}, "\x01"},
        {"heart still 3", {{"\xe2\x99\xa5"}}, "\x03"},
        {"e acute and pound", {{"\xc3\xa9\xc2\xa3"}}, "\x82\x9c"},
        {"real Enter, Tab, Backspace", {{"\r\t\x7f\b"}}, "\r\t\b\b"},
        // Invalid UTF-8 bytes, each dropped alone.
        {"A ff B C",
         {{"A\xff"
           "BC"}},
         "ABC"},
        {"lone continuation byte",
         {{"A\x80"
           "B"}},
         "AB"},
        {"overlong form", {{"\xc0\xafx"}}, "x"},
        {"surrogate", {{"\xed\xa0\x80x"}}, "x"},
        {"character broken off",
         {{"\xe2\x98"
           "B"}},
         "B"},
        {"character broken off by Esc", {{"\xe2\x1bx"}}, altX},
        {"character split across reads", {{"\xe2"}, {"\x98"}, {"\xba"}}, "\x01"},
        {"character cut short by the Esc delay", {{"\xe2\x98"}, Quiet(), {"x"}}, "x"},
        // Keys ncurses decoded pass as before.
        {"Up and F3", {Key(KEY_UP), Key(KEY_F(3))}, Ext(key::Up) + Ext(key::F3)},
        {"Ctrl+@ and Ctrl+C", {{std::string("\0\x03", 2)}}, Ext(key::CtrlAt) + "\x03"},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(Decode(c.steps), c.keys) << c.name;
    }
}

// A character from a locale of one byte per character comes decoded.
TEST(KeyDecoder, CharactersOfOtherLocalesKeepTheGlyphRule) {
    KeyDecoder decoder;
    std::string keys;
    for (const char32_t ch : {U'é', U'€', U'←', U'☺'}) {
        DecodeTerminalInput(decoder, {InputKind::Character, static_cast<std::uint32_t>(ch)}, keys);
    }
    EXPECT_EQ(keys, "\x82\x01");
}

TEST(KeyDecoder, OnlyAnEscThatNcursesWaitedOutNeedsNoFurtherWait) {
    KeyDecoder decoder;
    std::string keys;
    EXPECT_FALSE(DecoderWaiting(decoder));
    DecodeTerminalInput(decoder, {InputKind::Byte, 0x1b}, keys);
    EXPECT_TRUE(DecoderWaiting(decoder));
    EXPECT_EQ(EscWaitMs(decoder, 25), 0);
    DecodeTerminalInput(decoder, {InputKind::Byte, '['}, keys);
    EXPECT_EQ(EscWaitMs(decoder, 25), 25);
    DecodeTerminalInput(decoder, {InputKind::Byte, 0xe2}, keys); // breaks the sequence
    EXPECT_EQ(EscWaitMs(decoder, 25), 25);
    EXPECT_EQ(keys, "");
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
