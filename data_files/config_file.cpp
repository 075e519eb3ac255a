#include "data_files/config_file.h"

#include "data_files/data_file_names.h"
#include "data_files/line_file.h"
#include "platform/files/folder_lock.h"
#include "platform/files/safe_replace.h"

namespace kelva {

namespace {
constexpr int DefaultConfigLineCount = 12;
}

void WriteDefaultConfig() {
    WriteEmptyDataFile(ConfigFileName, DefaultConfigLineCount);
}

ConfigFile ReadConfigLines(const std::string& name, int count) {
    ConfigFile config;
    FolderLock lock(LockKind::Shared, name);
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
    // Held from the save's own opening of the file to the rename: a reader sees the old
    // file or the new one, and a second save waits for this one.
    FolderLock lock(LockKind::Exclusive, ConfigFileName);
    DosFile file;
    Replacement replacement;
    OpenReplace(file, replacement, ConfigFileName, NameLookup::DataFile);
    for (const std::string& line : config)
        WriteLine(file, line);
    CloseFile(file);
    FinishReplace(replacement);
}

} // namespace kelva
