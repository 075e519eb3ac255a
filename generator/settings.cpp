#include "generator/settings.h"

#include "data_files/config_file.h"
#include "data_files/data_file_names.h"

namespace kelva {

EndMode EndModeOf(const std::string& line) {
    if (line == "R" || line == "r") return EndMode::ReturnPrompt;
    if (line == "W" || line == "w") return EndMode::WaitPrompt;
    return EndMode::None;
}

GeneratorSettings ReadSettings(const BoardChoice& choice) {
    const ConfigFile config = ReadConfigLines(ConfigNameGeneratorReads, BbsNameLine + 1);
    GeneratorSettings settings;
    settings.endMode = EndModeOf(config[EndModeLine]);
    settings.ansiFileName = config[AnsiFileNameLine];
    settings.asciiFileName = config[AsciiFileNameLine];
    settings.sysopName = config[SysopNameLine];
    settings.boardName = config[BbsNameLine];
    settings.board = choice.board;
    // A board that would show the record gets it only when asked for.
    settings.sauce = choice.sauce.value_or(choice.board->hidesSauce);
    return settings;
}

} // namespace kelva
