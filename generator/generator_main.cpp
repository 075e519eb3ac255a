#include "generator/generator_main.h"

#include "generator/gen_console.h"
#include "generator/screens.h"
#include "generator/settings.h"
#include "platform/base/colors.h"
#include "platform/base/run_error.h"
#include "platform/base/version.h"
#include "platform/files/safe_replace.h"

namespace kelva {

namespace {

const std::string HelpLine =
    " For help using Kelvarine read the documentation, or call one of the   ";
const std::string ReadyMessage = "Ready !!" + std::string(31, ' ');

std::string Rule(int count) {
    return std::string(static_cast<std::size_t>(count), '\xC4');
}

void WriteIn(Color color, const std::string& text) {
    GenSetColor(color);
    GenWrite(text);
}

// Rows 1 to 11; the cursor ends at column 1, row 12, in white.
void WriteBanner() {
    GenClearScreen();
    WriteIn(White, Rule(1));
    WriteIn(LightBlue, Rule(7) + "[");
    WriteIn(Yellow, std::string(ProductTitle));
    WriteIn(LightBlue, std::string("]").append(Rule(18)).append("["));
    WriteIn(Yellow, std::string(ConsoleNotice));
    WriteIn(LightBlue, std::string("]").append(Rule(4)));
    WriteIn(White, Rule(1));
    GenWriteLine("");
    GenWriteLine("");
    GenSetColor(LightRed);
    GenWriteLine(" Creating Output-Screens ");
    GenWriteLine("");
    GenSetColor(LightGreen);
    GenWriteLine(HelpLine);
    GenWriteLine(" Support-Boards. ");
    for (int i = 0; i < 4; ++i)
        GenWriteLine("");
    WriteIn(White, Rule(1));
    WriteIn(LightBlue, Rule(77));
    WriteIn(White, Rule(1));
    GenWriteLine("");
}

// A screen file written in place has no safety against a power cut: one console line.
void TellInPlace(const std::string& line) {
    GenWriteLine(" " + line);
}

} // namespace

int GeneratorMain(const BoardChoice& choice, ConsoleMode console) {
    GenConsoleInit(console);
    // A run error leaves the terminal in its normal colours.
    SetRunErrorHook(GenConsoleFinish);
    SetInPlaceNotice(TellInPlace);
    WriteBanner();
    GenerateScreens(ReadSettings(choice));
    GenGotoXY(2, 3);
    GenSetColor(White);
    GenWriteLine(ReadyMessage);
    GenDelayMs(100);
    GenGotoXY(1, 10);
    GenConsoleFinish();
    return 0;
}

} // namespace kelva
