#include "common/line_file.h"

#include <algorithm>

namespace kelva {

namespace {
constexpr char CarriageReturn = 13;
constexpr int LineFeed = 10;
} // namespace

void ReadLine(DosFile& file, std::string& line) {
    line.clear();
    for (;;) {
        if (file.pos >= file.end && FillReadBuffer(file) < 0) return;
        // The run of ordinary bytes up to the next CR or Ctrl-Z in the buffer.
        const char* const start = file.buffer.get() + file.pos;
        const char* const stop = file.buffer.get() + file.end;
        const char* p = start;
        while (p < stop && *p != CarriageReturn && *p != EndOfFileMark)
            ++p;
        const std::size_t room = MaxLineLength - line.size();
        line.append(start, std::min(room, static_cast<std::size_t>(p - start)));
        file.pos += static_cast<std::size_t>(p - start);
        if (p == stop) continue;
        // A Ctrl-Z stays unread, so that every later read also sees the end.
        if (*p == EndOfFileMark) return;
        ++file.pos;
        if (PeekByte(file) == LineFeed) ++file.pos;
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
