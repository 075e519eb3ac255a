#include "screens/board_profile.h"

#include <gtest/gtest.h>

namespace kelva {
namespace {

TEST(BoardProfileTest, EveryProfileIsFoundByItsName) {
    for (const BoardProfile& profile : BoardProfiles) {
        const BoardProfile* found = FindBoard(profile.name);
        ASSERT_NE(found, nullptr) << profile.name;
        EXPECT_EQ(found->board, profile.board);
    }
    EXPECT_EQ(FindBoard("RA"), nullptr);
    EXPECT_EQ(FindBoard(""), nullptr);
    EXPECT_EQ(FindBoard("maximus"), nullptr);
}

TEST(BoardProfileTest, TheDefaultWritesTheDocumentedBytes) {
    EXPECT_EQ(DefaultBoard.name, "ra");
    EXPECT_EQ(DefaultBoard.fileStart, "");
    EXPECT_EQ(DefaultBoard.pageStart, "\x05");
    EXPECT_EQ(DefaultBoard.clear, "\x0c");
    EXPECT_EQ(DefaultBoard.waitReturn, "\x01");
    EXPECT_EQ(DefaultBoard.second, "\x17");
    EXPECT_TRUE(DefaultBoard.fiveClears);
    EXPECT_FALSE(DefaultBoard.hidesSauce);
}

TEST(BoardProfileTest, TheListNamesEveryProfile) {
    EXPECT_EQ(BoardNameList(), "ra, synchronet, mystic, pcboard, wwiv or ansi");
}

// A code that flips a state must not be written per page, and a board's codes must not
// start with a byte the ANSI sequences use, or the viewer could not tell them apart.
TEST(BoardProfileTest, CodesAreSound) {
    for (const BoardProfile& p : BoardProfiles) {
        if (p.board == Board::Synchronet) {
            EXPECT_TRUE(p.pageStart.empty());
        }
        for (std::string_view code : {p.fileStart, p.pageStart, p.waitReturn, p.second}) {
            if (!code.empty()) {
                EXPECT_NE(code.front(), '\x1b') << p.name;
            }
        }
    }
}

} // namespace
} // namespace kelva
