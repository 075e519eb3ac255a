#include "viewer_support.h"

#include <png.h>

namespace kelva::testing {

ProgramRun RunBuilt(const std::filesystem::path& folder, const std::string& program,
                    const std::vector<std::string>& args, const std::string& input) {
    RunOptions options;
    options.arguments = args;
    options.input = input;
    return RunProgram(std::string(KELVA_BIN_DIR) + "/" + program, folder, options);
}

Rgba ReadPng(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgba rgba;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return rgba;
    image.format = PNG_FORMAT_RGBA;
    rgba.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.pixels.data(), 0, nullptr)) {
        rgba.pixels.clear();
        return rgba;
    }
    rgba.width = image.width;
    rgba.height = image.height;
    return rgba;
}

std::vector<std::string> PreTexts(const std::string& page) {
    std::vector<std::string> texts;
    for (std::size_t at = page.find("<pre"); at != std::string::npos; at = page.find("<pre", at)) {
        const std::size_t end = page.find("</pre>", at);
        if (end == std::string::npos) break;
        std::string text;
        std::size_t i = page.find('>', at) + 1;
        while (i < end) {
            if (page[i] == '<') {
                i = page.find('>', i) + 1;
                continue;
            }
            if (page[i] == '&') {
                const std::size_t semicolon = page.find(';', i);
                const std::string name = page.substr(i, semicolon + 1 - i);
                text += name == "&amp;"    ? "&"
                        : name == "&lt;"   ? "<"
                        : name == "&gt;"   ? ">"
                        : name == "&quot;" ? "\""
                                           : "?" + name;
                i = semicolon + 1;
                continue;
            }
            text += page[i++];
        }
        texts.push_back(text);
        at = end;
    }
    return texts;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

} // namespace kelva::testing
