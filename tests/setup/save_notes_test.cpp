// The setup program's note of a save written in place: one line per file, printed on the
// standard error when the program ends (after the terminal is given back).
#include "data_files/config_file.h"
#include "setup/save_notes.h"

#include "scratch_dir.h"

#include <unistd.h>

namespace kelva {
namespace {

class SaveNotesTest : public testing::ScratchDirTest {};

TEST_F(SaveNotesTest, ASaveInPlaceIsToldOnceAtTheEnd) {
    testing::WriteWholeFile("kelva.cfg", "old");
    ASSERT_EQ(::link("kelva.cfg", (root / "backup.cfg").c_str()), 0);
    EXPECT_EXIT(
        {
            CollectSaveNotes();
            SaveConfig(ConfigFile{});
            SaveConfig(ConfigFile{});
            if (SaveNotes().size() != 1) std::_Exit(9);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^kelvarineconfig: kelva\\.cfg was written in place \\(it has more than one link\\): "
        "a power cut during the write could leave it cut short\n$");
    EXPECT_EQ(testing::ReadWholeFile(root / "backup.cfg"), testing::ReadWholeFile("kelva.cfg"));
}

} // namespace
} // namespace kelva
