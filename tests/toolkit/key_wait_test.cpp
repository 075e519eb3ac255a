#include "toolkit/key_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "grid_test_support.h"
#include "platform/testing/test_pc.h"

namespace kelva {
namespace {

using namespace std::chrono_literals;
using namespace testpc::keys;

int idlePasses = 0;
void CountPass() {
    ++idlePasses;
}

class KeyWaitTest : public gridtest::ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        InitKeyWait();
        idlePasses = 0;
    }
};

// The timing the rest of the toolkit counts on: two minutes to the clock, four wake-ups
// a second when nothing is due, and a KeyPressed poll a pass once the clock is out.
TEST_F(KeyWaitTest, TheIdleTimingStartsAtItsDocumentedValues) {
    EXPECT_EQ(ClockDelayDefault, 120s);
    EXPECT_EQ(KeyWait.ClockDelay, 120);
    EXPECT_TRUE(KeyWait.ClockEnabled);
    EXPECT_EQ(IdlePass, 250ms);
    EXPECT_EQ(PastTheSecond, 20ms);
    EXPECT_EQ(ClockPass, 10ms);
}

struct CodeCase {
    const char* name;
    testpc::Key key;
    std::uint8_t code;
};
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyCodeTest : public KeyWaitTest, public ::testing::WithParamInterface<CodeCase> {};

// Each pass sleeps IdlePass and calls the hook; the key's one code comes back and no
// byte of it is left for the next wait.
TEST_P(KeyCodeTest, WaitsInIdlePassesAndGivesTheKeysCode) {
    const CodeCase& c = GetParam();
    testpc::QueueScript({c.key}, 7);
    EXPECT_EQ(WaitKeyCode(CountPass), c.code);
    EXPECT_EQ(idlePasses, 7);
    EXPECT_EQ(testpc::KeyWaits(), std::vector<unsigned>(7, 250u));
    EXPECT_EQ(testpc::KeysLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyCodeTest,
                         ::testing::Values(CodeCase{"Letter", testpc::Text("a"), 'a'},
                                           CodeCase{"Enter", Enter, 13}, CodeCase{"Up", Up, 72},
                                           CodeCase{"F10", F10, 68}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyWaitTest, AWaitingKeyIsTakenWithoutASleep) {
    testpc::QueueScript({Esc});
    EXPECT_EQ(WaitKeyCode(CountPass), 27);
    EXPECT_EQ(idlePasses, 0);
    EXPECT_TRUE(testpc::KeyWaits().empty());
}

// With the do-nothing hook nothing can be due in the menu's wait: no pass wakes it, the
// read itself waits for the key.
TEST_F(KeyWaitTest, NothingToDoMeansNoPasses) {
    testpc::QueueScript({Up}, 40);
    EXPECT_EQ(WaitKeyCode(NoIdleWork), 72);
    EXPECT_TRUE(testpc::KeyWaits().empty());
    EXPECT_EQ(testpc::KeysLeft(), 0u);
}

// A field with the do-nothing hook sleeps through the seconds before the clock in naps
// of at most 58 changes, and the clock still comes out at the 121st change of the
// seconds: 12:00:00.37 to 12:00:59.02, to 12:01:58.02, to 12:02:01.02.
TEST_F(KeyWaitTest, AFieldSleepsUntilTheClockIsDue) {
    testpc::SetClock({12, 0, 0, 37});
    WriteAt(1, 1, 14, 1, "a screen to keep");
    const gridtest::Grid before = gridtest::GridNow();
    testpc::QueueScript({testpc::Text("A")}, 8);
    std::uint8_t key = 0;
    EXPECT_FALSE(WaitKey(key));
    EXPECT_EQ(key, 'A');
    // Three naps; the five polls after them are the clock's passes, which sleep no more.
    EXPECT_EQ(testpc::KeyWaits(), (std::vector<unsigned>{58650, 59000, 3000}));
    EXPECT_EQ(testpc::KeyPolls(), 9);
    EXPECT_EQ(gridtest::GridNow(), before);
}

// Every wait starts the two minutes again: the second one's first nap is a whole one.
TEST_F(KeyWaitTest, EachWaitStartsTheDelayAgain) {
    testpc::SetClock({12, 0, 0, 0});
    testpc::QueueScript({testpc::Text("A")}, 0);
    testpc::QueueScript({testpc::Text("B")}, 2);
    std::uint8_t key = 0;
    EXPECT_FALSE(WaitKey(key));
    EXPECT_FALSE(WaitKey(key));
    EXPECT_EQ(key, 'B');
    EXPECT_EQ(testpc::KeyWaits(), (std::vector<unsigned>{59020, 59000}));
}

// An idle hook of the program's own keeps the one-second pace in a field, and the
// quarter-second pace where the clock is off.
TEST_F(KeyWaitTest, ARealHookKeepsItsPace) {
    KeyWait.WaitIdleHook = CountPass;
    testpc::SetClock({12, 0, 0, 50});
    testpc::QueueScript({testpc::Text("A")}, 3);
    std::uint8_t key = 0;
    WaitKey(key);
    EXPECT_EQ(testpc::KeyWaits(), (std::vector<unsigned>{520, 1000, 1000}));
    EXPECT_EQ(idlePasses, 3);
    KeyWait.ClockEnabled = false;
    testpc::QueueScript({testpc::Text("B")}, 2);
    WaitKey(key);
    EXPECT_EQ(testpc::KeyWaits().back(), 250u);
    EXPECT_EQ(idlePasses, 5);
}

} // namespace
} // namespace kelva
