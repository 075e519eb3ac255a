#include "data_files/line_file.h"

#include "platform/files/folder_lock.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

#if defined(__SSE2__)
// Bit i set where byte i of the sixteen is a CR.
unsigned CarriageReturnsIn16(const char* from) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(CarriageReturn))));
}
#endif

// The first CR among `size` bytes, or nullptr. Lines are short (half of a news page's are
// a colour code of one or two digits): where the machine compares sixteen bytes at once,
// that is done in place, with no library call per line.
const char* FindCarriageReturn(const char* from, std::size_t size) {
#if defined(__SSE2__)
    for (; size >= 16; from += 16, size -= 16)
        if (const unsigned found = CarriageReturnsIn16(from)) return from + std::countr_zero(found);
#endif
    return static_cast<const char*>(std::memchr(from, CarriageReturn, size));
}

// Bit i set where byte i is a CR, for the first BlockBytes of `size` bytes.
constexpr std::size_t BlockBytes = 64;
std::uint64_t CarriageReturnsIn(const char* from, std::size_t size) {
    std::uint64_t crs = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (size >= BlockBytes) { // the usual case, with a bound the compiler lays out in a row
        for (; i < BlockBytes; i += 16)
            crs |= static_cast<std::uint64_t>(CarriageReturnsIn16(from + i)) << i;
        return crs;
    }
#endif
    const std::size_t bytes = std::min(size, BlockBytes);
#if defined(__SSE2__)
    for (; i + 16 <= bytes; i += 16)
        crs |= static_cast<std::uint64_t>(CarriageReturnsIn16(from + i)) << i;
#endif
    for (; i < bytes; ++i)
        if (from[i] == CarriageReturn) crs |= std::uint64_t{1} << i;
    return crs;
}

} // namespace

bool TakeBufferedLines(DosFile& file, std::string_view* lines, std::size_t count) {
    if (file.pos >= file.end) return false;
    const char* const start = file.buffer.get() + file.pos;
    const char* const textEnd = start + TextBytes(file);
    const char* const bufferEnd = file.buffer.get() + file.end;
    // The CRs are the line ends, in order: found 64 bytes at a time, each byte looked at once.
    const char* block = start;
    std::uint64_t crs = CarriageReturnsIn(block, static_cast<std::size_t>(textEnd - block));
    const char* at = start;
    for (std::size_t i = 0; i < count; ++i) {
        while (crs == 0) {
            block += BlockBytes;
            if (block >= textEnd) return false;
            crs = CarriageReturnsIn(block, static_cast<std::size_t>(textEnd - block));
        }
        const char* cr = block + std::countr_zero(crs);
        crs &= crs - 1;
        // The byte after the CR is needed too: an LF there belongs to the line end.
        if (cr + 1 >= bufferEnd) return false;
        lines[i] = {at, std::min(static_cast<std::size_t>(cr - at), MaxLineLength)};
        at = cr + (cr[1] == LineFeed ? 2 : 1);
    }
    file.pos += static_cast<std::size_t>(at - start);
    return true;
}

void ReadLine(DosFile& file, std::string& line) {
    // Most lines stand whole among the bytes read ahead: taken in one step.
    std::string_view whole;
    if (TakeBufferedLines(file, &whole, 1)) {
        line.assign(whole);
        return;
    }
    line.clear();
    for (;;) {
        const std::string_view bytes = BufferedBytes(file);
        if (bytes.empty()) return;
        // The run of ordinary bytes up to the next CR or Ctrl-Z among those read ahead.
        const std::size_t text = TextBytes(file);
        const char* cr = FindCarriageReturn(bytes.data(), text);
        const std::size_t run = cr ? static_cast<std::size_t>(cr - bytes.data()) : text;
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
            const char* found = FindCarriageReturn(bytes.data() + run, text - run);
            if (found == nullptr) break;
            const std::size_t cr = static_cast<std::size_t>(found - bytes.data());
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
