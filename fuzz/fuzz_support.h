// What the fuzz targets share: a private scratch folder, whole-file reads and writes that
// stop the run when they fail (on the test-support library),
// the line rules of the data files written out plainly as the oracle to check against,
// and a check that stops the run with a message when a property fails.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/files.h"

namespace kelva::fuzz {

// Moves once into a fresh folder of its own under the system's temporary folder, so that
// the targets' fixed file names never touch a real file.
void EnterScratchFolder();
// The scratch folder, emptied: each input starts from nothing.
void EnterEmptyScratchFolder();
// The names of the files now in the scratch folder, sorted.
std::vector<std::string> ScratchFiles();

void WriteWholeFile(const std::string& name, std::string_view bytes);
std::string ReadWholeFile(const std::string& name);

// The lines a reader gets from `bytes` before it reaches the end of the file: everything
// from the first Ctrl-Z on is gone; a line ends at CR, an LF right after that CR is part
// of the line end, a lone LF stays in the line; each line keeps its first 255 bytes.
std::vector<std::string> LinesOf(std::string_view bytes);
// Line `i` (0-based) as a reader sees it: past the end, the empty line.
std::string LineAt(const std::vector<std::string>& lines, std::size_t i);
// `count` texts as fields can hold them: split at CR (a field cannot hold one), each cut
// to 255 bytes; missing texts are empty, bytes after the last text are dropped.
std::vector<std::string> TextsOf(std::string_view bytes, std::size_t count);
// The lines, each followed by CR LF, as the programs write them.
using testing::CrLfLines;

// Prints the failed property and aborts, which libFuzzer reports with the input.
void Require(bool holds, const char* property);

} // namespace kelva::fuzz
