// The fixture of the platform, common and generator suites: a fresh temporary folder per
// test, made the current directory. The file helpers come from the test-support library.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_support/files.h"

namespace kelva::testing {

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
        ASSERT_NO_THROW(scratch_.emplace("kelva_test"));
        root = scratch_->Path();
        work = root / "work";
        std::filesystem::create_directory(work);
        scratch_->Enter();
        std::filesystem::current_path(work);
    }
    void TearDown() override { scratch_.reset(); }

    std::filesystem::path root;
    std::filesystem::path work;

  private:
    std::optional<ScratchFolder> scratch_;
};

} // namespace kelva::testing
