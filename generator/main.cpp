// kelvarine: the generator, which makes the board's two news screen files.
#include "data_files/data_file_names.h"
#include "generator/generator_main.h"
#include "platform/base/command_line.h"
#include "platform/base/run_error.h"

namespace {

constexpr kelva::ProgramAbout About = {
    "kelvarine",
    "Usage: kelvarine [OPTION]\n"
    "Makes the bulletin board's two news screen files, one with ANSI colours and one in\n"
    "plain text, from the news pages edited with kelvarineconfig. Meant for the board's\n"
    "nightly event; it asks nothing.\n"
    "\n"
    "It works in the current directory: it reads kelva.cfg (line 1 the end mode, lines 2\n"
    "and 3 the paths of the ANSI and the plain screen file) and Kelva.txt (the news\n"
    "pages); both names are matched without regard to case. It writes the two screen\n"
    "files named there; an empty path is the standard output. Its console is the\n"
    "standard error.\n"
    "\n"
    "Options:\n"
    "  -q, --quiet    no banner and no \"Ready !!\": only errors and warnings (for cron)\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0    all screens written (\"Ready !!\")\n"
    "  1    a bad command line\n"
    "  2    file not found (kelva.cfg or Kelva.txt missing)\n"
    "  3    path not found (a folder on a screen file's path is missing)\n"
    "  4    too many open files\n"
    "  5    access denied\n"
    "  100  a read failed\n"
    "  101  a write failed (for example a full disk)\n"
    "\n"
    "Environment:\n"
    "  NO_COLOR  set and not empty: the console shows no colours\n"
    "\n"
    "Manual: man kelvarine; the files: man 5 kelvarine\n",
};

const kelva::OptionDef Options[] = {{"quiet", 'q'}};

} // namespace

int main(int argc, char* argv[]) {
    const kelva::CommandLine line = kelva::ParseCommandLine(argc, argv, Options);
    if (const auto exitCode = kelva::CommandLineExit(About, line, false)) {
        return *exitCode;
    }
    kelva::SetProgramName(About.name);
    kelva::SetMissingFileHints(kelva::MissingDataFileHints);
    return kelva::GeneratorMain(line.options.empty() ? kelva::ConsoleMode::Shown
                                                     : kelva::ConsoleMode::Quiet);
}
