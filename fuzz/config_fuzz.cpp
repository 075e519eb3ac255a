// LoadConfig and SaveConfig on an arbitrary configuration file: the ten lines loaded are
// the first ten by the line rules, saving them writes exactly those lines with CR LF and
// nothing else stays behind, and loading again gives the same ten lines. Half the inputs
// instead save ten arbitrary texts that a field can hold and load them back.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data_files/config_file.h"
#include "fuzz/fuzz_support.h"

namespace {

using kelva::ConfigFile;

// Field values hold neither a CR (it would end the line) nor a Ctrl-Z (it would end the
// file); anything else up to 255 bytes.
ConfigFile FieldTexts(std::string bytes) {
    std::erase(bytes, '\x1a');
    const std::vector<std::string> texts = kelva::fuzz::TextsOf(bytes, kelva::ConfigLineCount);
    ConfigFile config;
    std::copy(texts.begin(), texts.end(), config.begin());
    return config;
}

ConfigFile FirstTenLines(const std::vector<std::string>& lines) {
    ConfigFile config;
    for (std::size_t i = 0; i < config.size(); ++i)
        config[i] = kelva::fuzz::LineAt(lines, i);
    return config;
}

void RequireSavedAs(const ConfigFile& config) {
    using namespace kelva::fuzz;
    Require(ScratchFiles() == std::vector<std::string>{"kelva.cfg"},
            "a save leaves the one configuration file and no temporary file");
    Require(ReadWholeFile("kelva.cfg") == CrLfLines({config.begin(), config.end()}),
            "a save writes the ten lines with CR LF");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelva;
    using namespace kelva::fuzz;
    EnterEmptyScratchFolder();
    FuzzedDataProvider input(data, size);
    const bool fieldTexts = input.ConsumeBool();
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    if (fieldTexts) {
        const ConfigFile config = FieldTexts(bytes);
        SaveConfig(config);
        RequireSavedAs(config);
        Require(LoadConfig() == config, "ten field texts come back as saved");
        return 0;
    }

    WriteWholeFile("kelva.cfg", bytes);
    const ConfigFile expected = FirstTenLines(LinesOf(bytes));
    const ConfigFile loaded = LoadConfig();
    Require(loaded == expected, "LoadConfig gives the first ten lines by the line rules");
    const ConfigFile firstThree = ReadConfigLines("Kelva.Cfg", 3);
    Require(std::equal(firstThree.begin(), firstThree.begin() + 3, expected.begin()) &&
                std::all_of(firstThree.begin() + 3, firstThree.end(),
                            [](const std::string& line) { return line.empty(); }),
            "the generator's read gives lines 1 to 3 and nothing more");
    SaveConfig(loaded);
    RequireSavedAs(loaded);
    Require(LoadConfig() == loaded, "what was saved loads back unchanged");
    return 0;
}
