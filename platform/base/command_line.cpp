#include "platform/base/command_line.h"
#include "platform/base/version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <getopt.h>

namespace kelva {

namespace {

// getopt_long's codes for the options of a program: -h and -V by their letters, the
// program's own by 256 + their index, so that a long-only option never looks like a
// letter.
constexpr int HelpCode = 'h';
constexpr int VersionCode = 'V';
constexpr int FirstLongOnlyCode = 256;

int CodeOf(const OptionDef& def, std::size_t index) {
    return def.shortName != 0 ? static_cast<unsigned char>(def.shortName)
                              : FirstLongOnlyCode + static_cast<int>(index);
}

const OptionDef* DefOfCode(std::span<const OptionDef> defs, int code) {
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (CodeOf(defs[i], i) == code) {
            return &defs[i];
        }
    }
    return nullptr;
}

// The long name of an argument such as "--speed=300" ("speed").
std::string LongNameOf(const char* argument) {
    std::string name = argument + 2;
    return name.substr(0, name.find('='));
}

// Several long names begin with what was typed.
bool IsAmbiguous(const std::vector<option>& longOptions, const std::string& typed) {
    int matches = 0;
    for (const option& o : longOptions) {
        if (o.name == nullptr) break;
        if (typed == o.name) return false;
        if (std::strncmp(o.name, typed.c_str(), typed.size()) == 0) ++matches;
    }
    return matches > 1;
}

// Writes the text and makes sure it arrived: `--help > /dev/full` must not end in 0.
int PrintOut(const ProgramAbout& about, const std::string& text) {
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        const int err = errno;
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", about.name,
                     std::strerror(err));
        return 1;
    }
    return 0;
}

} // namespace

const char* ProgramVersion() {
    return BuildVersion.data();
}

CommandLine ParseCommandLine(int argc, char* const argv[], std::span<const OptionDef> defs) {
    // "-": words come back in order as code 1; ":": no messages of getopt's own, and a
    // missing value is told apart from an unknown option.
    std::string shortOptions = "-:hV";
    std::vector<option> longOptions = {{"help", no_argument, nullptr, HelpCode},
                                       {"version", no_argument, nullptr, VersionCode}};
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const OptionDef& def = defs[i];
        if (def.shortName != 0) {
            shortOptions += def.shortName;
            if (def.takesValue) shortOptions += ':';
        }
        longOptions.push_back({def.longName, def.takesValue ? required_argument : no_argument,
                               nullptr, CodeOf(def, i)});
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    CommandLine line;
    const int savedOpterr = opterr;
    opterr = 0;
    optind = 0; // a fresh scan, also when an earlier one stopped half-way
    for (;;) {
        const int previous = optind == 0 ? 1 : optind;
        const int code = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr);
        if (code == -1) {
            for (int i = optind; i < argc; ++i) {
                line.operands.emplace_back(argv[i]);
            }
            break;
        }
        // The argument getopt was reading: a long option has moved optind past itself.
        const bool wasLong = previous < argc && std::strncmp(argv[previous], "--", 2) == 0;
        if (code == 1) {
            line.operands.emplace_back(optarg);
        } else if (code == HelpCode) {
            line.help = true;
            break;
        } else if (code == VersionCode) {
            line.version = true;
            break;
        } else if (code == '?' || code == ':') {
            if (code == ':') {
                line.fault = "missing value for option";
            } else if (optopt != 0) {
                line.fault = wasLong ? "no value allowed for option" : "unknown option";
            } else {
                const std::string typed = wasLong ? LongNameOf(argv[previous]) : "";
                line.fault =
                    IsAmbiguous(longOptions, typed) ? "ambiguous option" : "unknown option";
            }
            if (wasLong) {
                line.culprit = argv[previous];
            } else {
                line.culprit = std::string("-") + static_cast<char>(optopt);
            }
            break;
        } else if (const OptionDef* def = DefOfCode(defs, code)) {
            line.options.push_back({def, def->takesValue && optarg != nullptr ? optarg : ""});
        }
    }
    opterr = savedOpterr;
    optind = 1;
    return line;
}

int PrintHelp(const ProgramAbout& about) {
    return PrintOut(about, about.help);
}

int PrintVersion(const ProgramAbout& about) {
    return PrintOut(about, std::string(about.name) + " " + ProgramVersion() +
                               "\n"
                               "Copyright (c) 2026 the Kelvarine team\n"
                               "This is free software under the MIT licence.\n");
}

int RefuseCommandLine(const ProgramAbout& about, const std::string& fault,
                      const std::string& culprit) {
    std::fprintf(stderr, "%s: %s '%s' (see '%s --help')\n", about.name, fault.c_str(),
                 culprit.c_str(), about.name);
    return 1;
}

std::optional<int> CommandLineExit(const ProgramAbout& about, const CommandLine& line,
                                   bool operandsAllowed) {
    if (line.help) return PrintHelp(about);
    if (line.version) return PrintVersion(about);
    if (!line.fault.empty()) return RefuseCommandLine(about, line.fault, line.culprit);
    if (!operandsAllowed && !line.operands.empty()) {
        return RefuseCommandLine(about, "unexpected argument", line.operands[0]);
    }
    return std::nullopt;
}

std::optional<int> HandleBareCommandLine(const ProgramAbout& about, int argc, char* const argv[]) {
    return CommandLineExit(about, ParseCommandLine(argc, argv, {}), false);
}

} // namespace kelva
