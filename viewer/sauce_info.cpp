#include "viewer/sauce_info.h"

#include <array>
#include <memory>
#include <string_view>

#include "platform/base/cp437.h"
#include "platform/base/run_error.h"

namespace kelva {

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

// The names of the data types and of the file types of character data.
constexpr std::array<std::string_view, 9> DataTypes = {"none",   "character", "bitmap",
                                                       "vector", "audio",     "binary text",
                                                       "XBin",   "archive",   "executable"};
constexpr std::array<std::string_view, 9> CharacterFileTypes = {
    "ASCII",  "ANSI", "ANSI animation", "RIP script", "PCBoard",
    "Avatar", "HTML", "source",         "TundraDraw"};

std::string Named(unsigned value, std::string_view name) {
    std::string text = std::to_string(value);
    if (!name.empty()) text.append(" (").append(name).append(")");
    return text;
}

template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, unsigned value) {
    return value < N ? names[value] : std::string_view();
}

// CCYYMMDD as CCYY-MM-DD; anything else as it stands.
std::string ReadableDate(const std::string& date) {
    for (const char c : date)
        if (c < '0' || c > '9') return Cp437ToUtf8(date);
    if (date.size() != 8) return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

// The ANSI flags of character data: bit 0 blink or bright backgrounds, bits 1-2 the
// letter spacing, bits 3-4 the aspect ratio.
std::string ReadableFlags(std::uint8_t flags) {
    static constexpr std::string_view Spacing[] = {"letter spacing not given", "8-pixel font",
                                                   "9-pixel font", "letter spacing invalid"};
    static constexpr std::string_view Aspect[] = {"aspect ratio not given", "stretched pixels",
                                                  "square pixels", "aspect ratio invalid"};
    std::string text = std::to_string(flags) + " (";
    text.append((flags & 1) != 0 ? "bright backgrounds" : "blink");
    text.append(", ").append(Spacing[(flags >> 1) & 3]);
    text.append(", ").append(Aspect[(flags >> 3) & 3]).append(")");
    return text;
}

} // namespace

std::string DescribeSauce(const SauceRecord& r) {
    const bool character = r.dataType == SauceCharacterData;
    std::string text;
    const auto line = [&text](std::string_view name, const std::string& value) {
        text.append(name).append(": ").append(value).append("\n");
    };
    line("Title", Cp437ToUtf8(r.title));
    line("Author", Cp437ToUtf8(r.author));
    line("Group", Cp437ToUtf8(r.group));
    line("Date", ReadableDate(r.date));
    line("File size", std::to_string(r.fileSize) + " bytes");
    line("Data type", Named(r.dataType, NameOf(DataTypes, r.dataType)));
    line("File type", Named(r.fileType, character ? NameOf(CharacterFileTypes, r.fileType) : ""));
    line(character ? "Width" : "Info 1", std::to_string(r.width));
    line(character ? "Lines" : "Info 2", std::to_string(r.lines));
    line("Info 3", std::to_string(r.info3));
    line("Info 4", std::to_string(r.info4));
    line("Comments", std::to_string(r.comments));
    line("Flags", character ? ReadableFlags(r.flags) : std::to_string(r.flags));
    line("Font", Cp437ToUtf8(r.font));
    return text;
}

int PrintSauceInfo(DosFile& in, const std::string& shownName) {
    // Only the last record's worth of bytes is kept, whatever the file's size.
    auto chunk = std::make_unique<char[]>(ChunkSize);
    std::string tail;
    for (;;) {
        const std::size_t got = ReadBytes(in, chunk.get(), ChunkSize);
        if (got == 0) break;
        tail.append(chunk.get(), got);
        if (tail.size() > SauceRecordSize) tail.erase(0, tail.size() - SauceRecordSize);
    }
    CloseFile(in);
    const std::optional<SauceRecord> record = ReadSauce(tail);
    DosFile out;
    OpenCreate(out, "", NameLookup::AsGiven);
    WriteBytes(out, record ? DescribeSauce(*record)
                           : EscapeControlBytes(shownName) + ": no SAUCE record\n");
    CloseFile(out);
    return 0;
}

} // namespace kelva
