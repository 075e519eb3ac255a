#include "generator/settings.h"

#include "data_files/config_file.h"

namespace kelva {

EndMode EndModeOf(const std::string& line) {
    if (line == "R" || line == "r") return EndMode::ReturnPrompt;
    if (line == "W" || line == "w") return EndMode::WaitPrompt;
    return EndMode::None;
}

GeneratorSettings ReadSettings() {
    const ConfigFile config = ReadConfigLines("Kelva.Cfg", 3);
    return {EndModeOf(config[EndModeLine]), config[AnsiFileNameLine], config[AsciiFileNameLine]};
}

} // namespace kelva
