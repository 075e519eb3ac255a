#include "screens/sauce.h"

#include <ctime>

namespace kelva {

namespace {

constexpr std::string_view SauceId = "SAUCE00";

void AppendField(std::string& out, std::string_view text, std::size_t width, char pad) {
    text = text.substr(0, width);
    out.append(text);
    out.append(width - text.size(), pad);
}

void AppendNumber(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::uint32_t NumberAt(std::string_view record, std::size_t offset, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(record[offset + i]);
    return value;
}

std::string TextAt(std::string_view record, std::size_t offset, std::size_t width) {
    std::string_view text = record.substr(offset, width);
    const std::size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    return std::string(end == std::string_view::npos ? std::string_view()
                                                     : text.substr(0, end + 1));
}

} // namespace

std::string SauceBytes(const SauceRecord& r) {
    std::string out;
    out.reserve(SauceRecordSize);
    out.append(SauceId);
    AppendField(out, r.title, 35, ' ');
    AppendField(out, r.author, 20, ' ');
    AppendField(out, r.group, 20, ' ');
    AppendField(out, r.date, 8, ' ');
    AppendNumber(out, r.fileSize, 4);
    out.push_back(static_cast<char>(r.dataType));
    out.push_back(static_cast<char>(r.fileType));
    AppendNumber(out, r.width, 2);
    AppendNumber(out, r.lines, 2);
    AppendNumber(out, r.info3, 2);
    AppendNumber(out, r.info4, 2);
    out.push_back(static_cast<char>(r.comments));
    out.push_back(static_cast<char>(r.flags));
    AppendField(out, r.font, 22, '\0');
    return out;
}

std::uint32_t SauceFileSize(std::uint64_t size) {
    if (size > 0xffffffffu) return 0;
    for (int i = 0; i < 4; ++i)
        if (((size >> (8 * i)) & 0xff) == static_cast<unsigned char>(SauceEndOfFile)) return 0;
    return static_cast<std::uint32_t>(size);
}

void AppendSauce(std::string& out, const SauceRecord& record) {
    out.push_back(SauceEndOfFile);
    out.append(SauceBytes(record));
}

std::optional<SauceRecord> ParseSauce(std::string_view record) {
    if (record.size() != SauceRecordSize || record.substr(0, SauceId.size()) != SauceId)
        return std::nullopt;
    SauceRecord r;
    r.title = TextAt(record, 7, 35);
    r.author = TextAt(record, 42, 20);
    r.group = TextAt(record, 62, 20);
    r.date = TextAt(record, 82, 8);
    r.fileSize = NumberAt(record, 90, 4);
    r.dataType = static_cast<std::uint8_t>(record[94]);
    r.fileType = static_cast<std::uint8_t>(record[95]);
    r.width = static_cast<std::uint16_t>(NumberAt(record, 96, 2));
    r.lines = static_cast<std::uint16_t>(NumberAt(record, 98, 2));
    r.info3 = static_cast<std::uint16_t>(NumberAt(record, 100, 2));
    r.info4 = static_cast<std::uint16_t>(NumberAt(record, 102, 2));
    r.comments = static_cast<std::uint8_t>(record[104]);
    r.flags = static_cast<std::uint8_t>(record[105]);
    r.font = TextAt(record, 106, 22);
    return r;
}

std::optional<SauceRecord> ReadSauce(std::string_view file) {
    if (file.size() < SauceRecordSize) return std::nullopt;
    return ParseSauce(file.substr(file.size() - SauceRecordSize));
}

std::string SauceDateToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y%m%d", &local);
    return date;
}

} // namespace kelva
