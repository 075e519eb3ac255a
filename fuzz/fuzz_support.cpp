#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace kelva::fuzz {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t LineLimit = 255;
}

void EnterScratchFolder() {
    static bool entered = false;
    if (entered) return;
    std::string pattern = (fs::temp_directory_path() / "kelva-fuzz-XXXXXX").string();
    Require(::mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
    fs::current_path(pattern);
    entered = true;
}

void EnterEmptyScratchFolder() {
    EnterScratchFolder();
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path()))
        fs::remove_all(entry.path());
}

std::vector<std::string> ScratchFiles() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void WriteWholeFile(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(out.good(), "the input file can be written");
}

std::string ReadWholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    Require(in.good(), "the output file exists");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> LinesOf(std::string_view bytes) {
    std::string_view rest = bytes.substr(0, bytes.find('\x1a'));
    std::vector<std::string> lines;
    while (!rest.empty()) {
        const std::size_t cr = rest.find('\r');
        lines.emplace_back(rest.substr(0, std::min(cr, LineLimit)));
        if (cr == std::string_view::npos) break;
        rest.remove_prefix(cr + 1);
        if (!rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
    }
    return lines;
}

std::string LineAt(const std::vector<std::string>& lines, std::size_t i) {
    return i < lines.size() ? lines[i] : std::string();
}

std::vector<std::string> TextsOf(std::string_view bytes, std::size_t count) {
    std::vector<std::string> texts(count);
    std::size_t text = 0;
    for (const char c : bytes) {
        if (c == '\r') {
            if (++text == count) break;
        } else if (texts[text].size() < LineLimit) {
            texts[text] += c;
        }
    }
    return texts;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}

} // namespace kelva::fuzz
