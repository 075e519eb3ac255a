#include "data_files/line_file.h"

#include "platform/files/folder_lock.h"

#include <algorithm>
#include <cstring>

namespace kelva {

namespace {
constexpr char CarriageReturn = 13;
constexpr int LineFeed = 10;

// Of the bytes BufferedBytes gave, how many stand before the buffer's first Ctrl-Z (all
// of them when there is none). The buffer is searched for it once per fill.
std::size_t TextBytes(DosFile& file) {
    if (file.endMarkAt > file.end || file.endMarkAt < file.pos) {
        const char* from = file.buffer.get() + file.pos;
        const void* mark = std::memchr(from, EndOfFileMark, file.end - file.pos);
        file.endMarkAt =
            mark ? static_cast<std::size_t>(static_cast<const char*>(mark) - file.buffer.get())
                 : file.end;
    }
    return file.endMarkAt - file.pos;
}

} // namespace

void ReadLine(DosFile& file, std::string& line) {
    // Most lines stand whole among the bytes read ahead, their LF too when they have one:
    // taken in one step.
    if (file.pos < file.end) {
        const char* from = file.buffer.get() + file.pos;
        const void* cr = std::memchr(from, CarriageReturn, TextBytes(file));
        if (cr != nullptr) {
            const std::size_t run = static_cast<std::size_t>(static_cast<const char*>(cr) - from);
            if (file.pos + run + 1 < file.end) {
                // Cut after the copy: a copy of a length known to be short is made inline,
                // word by word, which is slower than the library's for lines of text.
                line.assign(from, run);
                if (run > MaxLineLength) line.resize(MaxLineLength);
                file.pos += run + (from[run + 1] == LineFeed ? 2 : 1);
                return;
            }
        }
    }
    line.clear();
    for (;;) {
        const std::string_view bytes = BufferedBytes(file);
        if (bytes.empty()) return;
        // The run of ordinary bytes up to the next CR or Ctrl-Z among those read ahead.
        const std::size_t text = TextBytes(file);
        const void* cr = std::memchr(bytes.data(), CarriageReturn, text);
        const std::size_t run =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data()) : text;
        line.append(bytes.substr(0, std::min(MaxLineLength - line.size(), run)));
        if (run == bytes.size()) {
            ConsumeBytes(file, run);
            continue;
        }
        // A Ctrl-Z stays unread, so that every later read also sees the end.
        if (cr == nullptr) {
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

void CopyLines(DosFile& from, DosFile& to, int count) {
    std::string line;
    while (count > 0) {
        const std::string_view bytes = BufferedBytes(from);
        const std::size_t text = bytes.empty() ? 0 : TextBytes(from);
        // Lines that end in CR LF among the bytes read ahead and keep within the length
        // come out as they went in: a run of them is handed on in one piece.
        std::size_t run = 0;
        while (count > 0 && run < text) {
            const void* found = std::memchr(bytes.data() + run, CarriageReturn, text - run);
            if (found == nullptr) break;
            const std::size_t cr =
                static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
            if (cr - run > MaxLineLength || cr + 1 >= bytes.size() || bytes[cr + 1] != LineFeed)
                break;
            run = cr + 2;
            --count;
        }
        if (run > 0) {
            WriteBytes(to, bytes.substr(0, run));
            ConsumeBytes(from, run);
            continue;
        }
        ReadLine(from, line);
        WriteLine(to, line);
        --count;
    }
}

void WriteLine(DosFile& file, std::string_view line) {
    WriteBytes(file, line);
    WriteBytes(file, "\r\n");
}

void WriteEmptyDataFile(const char* name, int count) {
    FolderLock lock(LockKind::Exclusive, name);
    DosFile file;
    OpenCreate(file, name, NameLookup::DataFile);
    for (int i = 0; i < count; ++i)
        WriteLine(file, "");
    CloseFile(file);
}

} // namespace kelva
