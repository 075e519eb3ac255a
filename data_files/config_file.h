// The configuration file "kelva.cfg": ten lines that the setup program writes and the
// generator reads (its first three). Like the file layer below it, a failure ends the
// program through the run-error exit; a caller never sees one.
#pragma once

#include "platform/files/dos_file.h"

#include <array>
#include <string>

namespace kelva {

constexpr int ConfigLineCount = 10;

// Line numbers (0-based) of the named settings; lines 6 to 10 are reserved.
enum ConfigLine : int {
    EndModeLine = 0,
    AnsiFileNameLine = 1,
    AsciiFileNameLine = 2,
    SysopNameLine = 3,
    BbsNameLine = 4,
    FirstReservedLine = 5,
};

using ConfigFile = std::array<std::string, ConfigLineCount>;

// Creates (or empties) "kelva.cfg" with twelve empty lines.
void WriteDefaultConfig();

// Reads the first ten lines of "Kelva.cfg"; missing lines are empty. Every operation on
// the file takes only a regular file under the name: a FIFO or device is refused (5) at
// once, never waited on or read without end.
ConfigFile LoadConfig();

// Reads the first `count` lines (1 to 10) of the configuration file, opened under the
// spelling `name`; the other lines of the result are empty. The generator reads only
// lines 1 to 3, under "Kelva.Cfg".
ConfigFile ReadConfigLines(const std::string& name, int count);

// Rewrites "kelva.cfg" with the ten lines by the file layer's safe-replace rule, so that
// a failure leaves the old file whole and the file keeps its owner, group and mode.
void SaveConfig(const ConfigFile& config);

} // namespace kelva
