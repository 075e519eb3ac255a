#include "data_files/config_file.h"

#include "data_files/data_file_names.h"
#include "data_files/line_file.h"
#include "platform/files/safe_replace.h"

namespace kelva {

namespace {
constexpr int DefaultConfigLineCount = 12;
}

void WriteDefaultConfig() {
    DosFile file;
    OpenCreate(file, ConfigFileName, NameLookup::DataFile);
    for (int i = 0; i < DefaultConfigLineCount; ++i)
        WriteLine(file, "");
    CloseFile(file);
}

ConfigFile ReadConfigLines(const std::string& name, int count) {
    ConfigFile config;
    DosFile file;
    OpenRead(file, name, NameLookup::DataFile);
    for (int i = 0; i < count && i < ConfigLineCount; ++i)
        ReadLine(file, config[i]);
    CloseFile(file);
    return config;
}

ConfigFile LoadConfig() {
    return ReadConfigLines(ConfigNameSetupReads, ConfigLineCount);
}

void SaveConfig(const ConfigFile& config) {
    DosFile file;
    Replacement replacement;
    OpenReplace(file, replacement, ConfigFileName, NameLookup::DataFile);
    for (const std::string& line : config)
        WriteLine(file, line);
    CloseFile(file);
    FinishReplace(replacement);
}

} // namespace kelva
