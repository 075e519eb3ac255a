// kelvarine: the generator, which makes the board's two news screen files.
#include "generator/gen_command_line.h"
#include "generator/gen_console.h"
#include "generator/generator_main.h"

int main(int argc, char* argv[]) {
    kelva::KeepConsoleFailuresHarmless();
    kelva::BoardChoice choice;
    if (const auto exitCode = kelva::ReadGeneratorCommandLine(argc, argv, choice)) return *exitCode;
    return kelva::GeneratorMain(choice);
}
