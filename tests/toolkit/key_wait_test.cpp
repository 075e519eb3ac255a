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

} // namespace
} // namespace kelva
