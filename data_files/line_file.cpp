#include "data_files/line_file.h"

#include <algorithm>

namespace kelva {

namespace {
constexpr char CarriageReturn = 13;
constexpr int LineFeed = 10;
} // namespace

void ReadLine(DosFile& file, std::string& line) {
    line.clear();
    for (;;) {
        const std::string_view bytes = BufferedBytes(file);
        if (bytes.empty()) return;
        // The run of ordinary bytes up to the next CR or Ctrl-Z among those read ahead.
        std::size_t run = 0;
        while (run < bytes.size() && bytes[run] != CarriageReturn && bytes[run] != EndOfFileMark)
            ++run;
        line.append(bytes.substr(0, std::min(MaxLineLength - line.size(), run)));
        if (run == bytes.size()) {
            ConsumeBytes(file, run);
            continue;
        }
        // A Ctrl-Z stays unread, so that every later read also sees the end.
        if (bytes[run] == EndOfFileMark) {
            ConsumeBytes(file, run);
            return;
        }
        ConsumeBytes(file, run + 1);
        if (PeekByte(file) == LineFeed) ConsumeBytes(file, 1);
        return;
    }
}

std::string ReadLine(DosFile& file) {
    std::string line;
    ReadLine(file, line);
    return line;
}

bool AtEndOfFile(DosFile& file) {
    const int byte = PeekByte(file);
    return byte < 0 || byte == EndOfFileMark;
}

void WriteLine(DosFile& file, std::string_view line) {
    WriteBytes(file, line);
    WriteBytes(file, "\r\n");
}

} // namespace kelva
