#include "common/line_file.h"

namespace kelva {

namespace {
constexpr int CarriageReturn = 13;
constexpr int LineFeed = 10;
} // namespace

void ReadLine(DosFile& file, std::string& line) {
    line.clear();
    for (;;) {
        const int byte = PeekByte(file);
        // A Ctrl-Z stays unread, so that every later read also sees the end.
        if (byte < 0 || byte == EndOfFileMark) return;
        ++file.pos;
        if (byte == CarriageReturn) {
            if (PeekByte(file) == LineFeed) ++file.pos;
            return;
        }
        if (line.size() < MaxLineLength) line.push_back(static_cast<char>(byte));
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
