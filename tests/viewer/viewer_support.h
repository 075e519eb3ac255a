// What the viewer's run tests share: running a program of the build, reading its PNGs
// back, and reading the pictures of its web page back as text.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/run_program.h"

namespace kelva::testing {

// A program of the build (kelvarine, kelvarineview) in `folder`, with `input` on its
// standard input.
ProgramRun RunBuilt(const std::filesystem::path& folder, const std::string& program,
                    const std::vector<std::string>& args, const std::string& input = "");

struct Rgba {
    std::vector<std::uint8_t> pixels;
    unsigned width = 0;
    unsigned height = 0;
    std::array<int, 3> At(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }
};

// The image's pixels; none (width 0) when it cannot be read.
Rgba ReadPng(const std::filesystem::path& path);

// The middle pixel of cell (column, row) of a 640 x 400 picture whose top is at `top`.
inline std::array<int, 3> CellColor(const Rgba& image, int column, int row, int top = 0) {
    return image.At((column - 1) * 8 + 4, top + (row - 1) * 16 + 8);
}

// The text of each <pre> of a page, in order: its tags taken out, the character
// references of the page writer (&amp; &lt; &gt; &quot;) read back.
std::vector<std::string> PreTexts(const std::string& page);

// The lines of a text, without their line ends (a final line end starts no new line).
std::vector<std::string> SplitLines(const std::string& text);

} // namespace kelva::testing
