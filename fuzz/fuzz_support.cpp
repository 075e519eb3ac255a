#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

namespace kelva::fuzz {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t LineLimit = 255;
// Lives as long as the run; removed with it when the fuzzer ends normally.
std::optional<testing::ScratchFolder> Scratch;
} // namespace

void EnterScratchFolder() {
    if (Scratch) return;
    try {
        Scratch.emplace("kelva-fuzz");
    } catch (const std::exception&) {
        Require(false, "a scratch folder can be made");
    }
    Scratch->Enter();
}

void EnterEmptyScratchFolder() {
    EnterScratchFolder();
    Scratch->Empty();
}

std::vector<std::string> ScratchFiles() {
    return testing::FolderNames(fs::current_path());
}

void WriteWholeFile(const std::string& name, std::string_view bytes) {
    Require(testing::WriteWholeFile(name, bytes), "the input file can be written");
}

std::string ReadWholeFile(const std::string& name) {
    Require(fs::is_regular_file(name), "the output file exists");
    return testing::ReadWholeFile(name);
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

void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}

} // namespace kelva::fuzz
