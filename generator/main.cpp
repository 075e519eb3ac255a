// kelvarine: the generator, which makes the board's two news screen files.
#include "data_files/data_file_names.h"
#include "generator/gen_command_line.h"
#include "generator/gen_console.h"
#include "generator/generator_main.h"
#include "platform/base/run_error.h"

int main(int argc, char* argv[]) {
    kelva::KeepConsoleFailuresHarmless();
    kelva::BoardChoice choice;
    kelva::ConsoleMode console = kelva::ConsoleMode::Shown;
    if (const auto exitCode = kelva::ReadGeneratorCommandLine(argc, argv, choice, console))
        return *exitCode;
    kelva::SetProgramName("kelvarine");
    kelva::SetMissingFileHints(kelva::MissingDataFileHints);
    return kelva::GeneratorMain(choice, console);
}
