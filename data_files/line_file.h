// Text lines of the data files. A line is read as at most 255 characters: it ends at the
// first CR (an LF right after that CR belongs to the line end), a lone LF is an ordinary
// character, the rest of a longer line is skipped, and a Ctrl-Z ends the file wherever it
// stands. Past the end every line reads as empty. Lines are written with CR LF. A failed
// read or write ends the program in the file layer below (the run-error exit).
#pragma once

#include "platform/files/dos_file.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kelva {

constexpr std::size_t MaxLineLength = 255;
constexpr char EndOfFileMark = 26; // Ctrl-Z

// Reads the next line into `line` (reusing its storage).
void ReadLine(DosFile& file, std::string& line);
std::string ReadLine(DosFile& file);
// The next `count` lines, when they stand whole among the bytes read ahead: taken without
// a copy, each of `lines` pointing into the file's buffer (valid until the file is read
// again). Otherwise false, and nothing is taken.
bool TakeBufferedLines(DosFile& file, std::string_view* lines, std::size_t count);
// No byte left, or the next one is Ctrl-Z.
bool AtEndOfFile(DosFile& file);
void WriteLine(DosFile& file, std::string_view line);
// Reads `count` lines and writes them, as ReadLine and WriteLine one by one would.
void CopyLines(DosFile& from, DosFile& to, int count);
// Creates the data file `name` (or empties it) with `count` empty lines, the default of a
// missing one, under the data files' exclusive lock.
void WriteEmptyDataFile(const char* name, int count);

} // namespace kelva
