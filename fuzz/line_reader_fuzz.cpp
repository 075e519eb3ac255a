// The line reader on arbitrary bytes: every line it gives is the one the line rules
// give, past the end every line is empty, and the end is seen where the rules put it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "data_files/line_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/files/dos_file.h"

namespace {

// The file layer reads through 64 KiB buffers; half the inputs are placed behind a run
// of over-long lines so that they straddle the end of the first fill (one input in eight:
// the long run costs time).
constexpr std::size_t ReadBufferSize = 64 * 1024;

std::string PaddingBefore(std::size_t inputStart) {
    const std::string longLine = std::string(298, 'x') + "\r\n";
    std::string padding;
    while (padding.size() + longLine.size() <= inputStart)
        padding += longLine;
    padding.append(inputStart - padding.size(), '\r');
    return padding;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelva;
    using namespace kelva::fuzz;
    EnterScratchFolder();
    FuzzedDataProvider input(data, size);
    const bool straddle = input.ConsumeIntegralInRange(0, 7) == 0;
    const std::size_t offset = input.ConsumeIntegralInRange<std::size_t>(0, 300);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const std::string bytes =
        (straddle ? PaddingBefore(ReadBufferSize - std::min(offset, ReadBufferSize)) : "") + rest;
    WriteWholeFile("lines.txt", bytes);

    const std::vector<std::string> expected = LinesOf(bytes);
    DosFile file;
    OpenRead(file, "LINES.TXT");
    std::string line;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Require(!AtEndOfFile(file), "the end is not seen before the last line");
        ReadLine(file, line);
        Require(line == expected[i], "each line is read by the line rules");
    }
    for (int past = 0; past < 3; ++past) {
        Require(AtEndOfFile(file), "after the last line the file is at its end");
        Require(ReadLine(file).empty(), "past the end every line is empty");
    }
    CloseFile(file);
    return 0;
}
