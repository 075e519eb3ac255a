// The host names of the fixed names: every spelling finds the same file, whatever
// spellings stand in the folder, and two paths are told to be one file.
#include "platform/files/host_names.h"

#include "scratch_dir.h"

#include <unistd.h>

namespace kelva {
namespace {

using testing::WriteWholeFile;

class HostNamesTest : public testing::ScratchDirTest {};

struct LookupCase {
    std::vector<std::string> present;
    std::string found; // for every spelling of the name
};

TEST_F(HostNamesTest, EverySpellingOfAFixedNameFindsTheSameFile) {
    const std::vector<std::string> spellings = {"kelva.txt", "Kelva.txt", "KELVA.TXT", "Kelva.TXT",
                                                "kELVA.tXT"};
    const std::vector<LookupCase> cases = {
        {{"kelva.txt"}, "kelva.txt"},
        {{"KELVA.TXT"}, "KELVA.TXT"},
        // The lower-case name wins over every other spelling, also one asked for exactly.
        {{"KELVA.TXT", "Kelva.txt", "kelva.txt"}, "kelva.txt"},
        // Otherwise the first match in byte order of names (upper case sorts first).
        {{"Kelva.txt", "KELVA.TXT"}, "KELVA.TXT"},
        {{"kelva.TXT", "Kelva.txt", "KELVA.txt"}, "KELVA.txt"},
        {{"kelva1.txt", "Kelva.txt.bak", "elva.txt"}, ""},
        {{}, ""},
    };
    for (const LookupCase& c : cases) {
        std::filesystem::remove_all(work);
        std::filesystem::create_directory(work);
        std::filesystem::current_path(work);
        for (const std::string& name : c.present)
            WriteWholeFile(name, name);
        for (const std::string& asked : spellings) {
            SCOPED_TRACE(asked + " among " + ::testing::PrintToString(c.present));
            EXPECT_EQ(HostFileName(asked), c.found);
            EXPECT_EQ(FileIsPresent(asked), !c.found.empty());
        }
    }
}

TEST_F(HostNamesTest, FileIsPresentSwallowsEveryError) {
    std::filesystem::create_directory("KELVA.CFG");
    EXPECT_FALSE(FileIsPresent("kelva.cfg"));
    EXPECT_FALSE(FileIsPresent(""));
}

TEST_F(HostNamesTest, SameFileTellsOneFileUnderTwoNames) {
    WriteWholeFile("Kelva.txt", "news");
    std::filesystem::create_directory("sub");
    std::filesystem::create_symlink("../Kelva.txt", "sub/link.txt");
    ASSERT_EQ(::link("Kelva.txt", "hard.txt"), 0);
    EXPECT_TRUE(SameFile("Kelva.txt", "./Kelva.txt"));
    EXPECT_TRUE(SameFile("Kelva.txt", "sub/link.txt"));
    EXPECT_TRUE(SameFile("Kelva.txt", "hard.txt"));
    EXPECT_TRUE(SameFile("sub/../new.ans", "new.ans")) << "neither there yet";
    EXPECT_FALSE(SameFile("Kelva.txt", "new.ans"));
    EXPECT_FALSE(SameFile("new.ans", "sub/new.ans"));
}

} // namespace
} // namespace kelva
