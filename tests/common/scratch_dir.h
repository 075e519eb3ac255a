// Test support shared by the platform, common and generator suites: a fresh temporary
// folder per test, made the current directory, and whole-file helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace kelva::testing {

inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder, sorted.
inline std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Lines joined with CR LF after each, as the data files hold them.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// "prefix 1", "prefix 2", ...: lines that show where each one ended up.
inline std::vector<std::string> NumberedLines(const std::string& prefix, int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(prefix + " " + std::to_string(i));
    return lines;
}

// Each test runs in a folder of its own: `root` holds `work`, the current directory.
class ScratchDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelva_test_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        work = root / "work";
        std::filesystem::create_directory(work);
        oldDir = std::filesystem::current_path();
        std::filesystem::current_path(work);
    }
    void TearDown() override {
        std::filesystem::current_path(oldDir);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path root;
    std::filesystem::path work;
    std::filesystem::path oldDir;
};

} // namespace kelva::testing
