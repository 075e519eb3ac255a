// The scripted PC that the toolkit and setup suites stand on.
#include "platform/testing/test_pc.h"

#include <gtest/gtest.h>

#include "platform/pc/text_console.h"
#include "platform/pc/video_grid.h"

namespace kelva {
namespace {

class TestBackEndTest : public ::testing::Test {
  protected:
    void SetUp() override { testpc::Reset(); }
};

TEST_F(TestBackEndTest, KeysComeInScriptOrderAndRunOutLoudly) {
    testpc::QueueScript({testpc::Text("ab"), testpc::keys::Up});
    EXPECT_EQ(testpc::KeysLeft(), 4u);
    const std::uint8_t expected[] = {'a', 'b', 0, 72};
    for (const std::uint8_t byte : expected) {
        EXPECT_TRUE(KeyPressed());
        EXPECT_EQ(ReadKey(), byte);
    }
    EXPECT_THROW(KeyPressed(), testpc::KeysExhausted);
    EXPECT_THROW(ReadKey(), testpc::KeysExhausted);
}

TEST_F(TestBackEndTest, AHeldBackKeyWaitsItsPollsWhileTheClockRuns) {
    testpc::SetClock({23, 59, 59, 98});
    testpc::SetClockStepPerPoll(1);
    testpc::QueueScript({testpc::Text("x")}, 3);
    testpc::QueueScript({testpc::Text("y")}, 2);
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_FALSE(KeyPressed()) << poll;
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_FALSE(KeyPressed()); // the next key's count starts when it comes first
    EXPECT_FALSE(KeyPressed());
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(testpc::KeyPolls(), 7);
    const TimeOfDay t = GetTimeOfDay(); // five false polls past 23:59:59.98
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.hundredth, 3);
}

// A wait with a deadline is one poll: a waiting key answers at once, and a wait that
// runs out moves the clock on by its length, not by the per-poll step.
TEST_F(TestBackEndTest, AWaitWithADeadlineSleepsOnTheClockUnlessAKeyIsThere) {
    testpc::SetClock({12, 0, 0, 0});
    testpc::SetClockStepPerPoll(1);
    testpc::QueueScript({testpc::Text("x")}, 2);
    EXPECT_FALSE(KeyPressedWithin(250));
    EXPECT_FALSE(KeyPressedWithin(1000));
    EXPECT_TRUE(KeyPressedWithin(250));
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_EQ(testpc::KeyWaits(), (std::vector<unsigned>{250, 1000}));
    EXPECT_EQ(testpc::KeyPolls(), 3);
    const TimeOfDay t = GetTimeOfDay();
    EXPECT_EQ(t.second, 1);
    EXPECT_EQ(t.hundredth, 25);
    EXPECT_THROW(KeyPressedWithin(250), testpc::KeysExhausted);
}

TEST_F(TestBackEndTest, EveryKeyOfAHeldBackScriptWaitsButAScanCodeFollowsAtOnce) {
    testpc::QueueScript({testpc::Text("ab"), testpc::keys::F5}, 2);
    const std::uint8_t expected[] = {'a', 'b', 0};
    for (const std::uint8_t byte : expected) {
        EXPECT_FALSE(KeyPressed()) << int{byte};
        EXPECT_FALSE(KeyPressed()) << int{byte};
        EXPECT_TRUE(KeyPressed()) << int{byte};
        EXPECT_EQ(ReadKey(), byte);
    }
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 63);
    EXPECT_EQ(testpc::KeysLeft(), 0u);
}

TEST_F(TestBackEndTest, ReadKeyTakesAHeldBackKeyAsABlockingReadWould) {
    testpc::QueueScript({testpc::Text("q")}, 100);
    EXPECT_EQ(ReadKey(), 'q');
}

TEST_F(TestBackEndTest, MemoryBeyondTheBudgetIsRefused) {
    testpc::SetMemoryBudget(100);
    void* a = AllocateBlock(60);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(AllocateBlock(41), nullptr);
    void* b = AllocateBlock(40);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(testpc::MemoryInUse(), 100u);
    ReleaseBlock(a, 60);
    ReleaseBlock(b, 40);
    EXPECT_EQ(testpc::MemoryInUse(), 0u);
}

TEST_F(TestBackEndTest, TheRandomSourceStartsAgainOnReset) {
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) {
        first.push_back(RandomBelow(25));
        EXPECT_GE(first.back(), 0);
        EXPECT_LT(first.back(), 25);
    }
    testpc::Reset();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(RandomBelow(25), first[i]) << i;
    EXPECT_EQ(RandomBelow(1), 0);
}

TEST_F(TestBackEndTest, ResetGivesAColorPcWithABlankScreen) {
    testpc::SetVideoMode(7);
    testpc::SetEgaPresent(false);
    SoundBell();
    BiosSetCursorShape(6, 7);
    ConsoleGotoXY(9, 9);
    ConsoleWrite("junk");
    testpc::Reset();
    EXPECT_EQ(BiosVideoMode(), 3);
    EXPECT_NE(BiosFontInfoRows(), 0);
    EXPECT_EQ(testpc::Bells(), 0);
    EXPECT_TRUE(testpc::CursorShapes().empty());
    EXPECT_EQ(ConsoleWhereX(), 1);
    EXPECT_EQ(ConsoleWhereY(), 1);
    for (int cell = 0; cell < ScreenColumns * ScreenRows; ++cell) {
        ASSERT_EQ(VideoGrid[cell * 2], ' ');
        ASSERT_EQ(VideoGrid[cell * 2 + 1], 0x07);
    }
}

TEST_F(TestBackEndTest, TheStatusPortCyclesAndCountsItsReads) {
    const std::uint8_t expected[] = {0x00, 0x01, 0x09, 0x08, 0x00};
    for (const std::uint8_t value : expected)
        EXPECT_EQ(ReadPort(0x3DA), value);
    EXPECT_EQ(testpc::PortReads(), 5);
    DisableInterrupts();
    EXPECT_TRUE(testpc::InterruptsOff());
    EnableInterrupts();
    EXPECT_FALSE(testpc::InterruptsOff());
    EXPECT_EQ(testpc::InterruptsDisabled(), 1);
}

TEST_F(TestBackEndTest, EndProgramThrowsItsCodeAndDelaysPassOnTheClock) {
    try {
        EndProgram(3);
        FAIL();
    } catch (const testpc::ProgramEnded& ended) {
        EXPECT_EQ(ended.code, 3);
    }
    DelayMs(1500);
    EXPECT_EQ(GetTimeOfDay().second, 1);
    EXPECT_EQ(GetTimeOfDay().hundredth, 50);
    EXPECT_EQ(testpc::DelayedMs(), 1500u);
}

} // namespace
} // namespace kelva
