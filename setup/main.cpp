// kelvarineconfig: the setup program, in which the sysop edits the configuration and the
// news pages.
#include "platform/base/command_line.h"
#include "platform/base/run_error.h"
#include "platform/pc/pc.h"
#include "setup/main_menu.h"
#include "setup/save_notes.h"

namespace {

constexpr kelva::ProgramAbout About = {
    "kelvarineconfig",
    "Usage: kelvarineconfig [OPTION]\n"
    "The setup program of Kelvarine: a full-screen, menu-driven program in which the\n"
    "sysop edits the settings and up to ten news pages that kelvarine turns into the\n"
    "board's news screens.\n"
    "\n"
    "It works in the current directory, on a terminal of at least 80 x 25 (its standard\n"
    "input and output, or else its controlling terminal). It reads and writes kelva.cfg\n"
    "(System) and Kelva.txt (Edit, with a copy in KELVA1.TXT), names matched without\n"
    "regard to case, and creates either file when it is missing. Leaving a window with\n"
    "Esc saves its file.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0              the sysop quit\n"
    "  1              a bad command line, or no terminal that can show the screen\n"
    "  2-5, 100, 101  a file could not be opened, read or written (as for kelvarine)\n"
    "\n"
    "Environment:\n"
    "  TERM      the terminal's type; it must be able to move the cursor and clear\n"
    "  NO_COLOR  set and not empty: the monochrome screen\n"
    "\n"
    "Manual: man kelvarineconfig; the files: man 5 kelvarine\n",
};

} // namespace

int main(int argc, char* argv[]) {
    if (const auto exitCode = kelva::HandleBareCommandLine(About, argc, argv)) {
        return *exitCode;
    }
    kelva::SetProgramName(About.name);
    kelva::StartSession();
    kelva::CollectSaveNotes();
    kelva::MainMenu();
}
