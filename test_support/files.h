// Files for tests, fuzz targets and benchmarks: a scratch folder of their own, whole-file
// reads and writes, and the CR LF lines the data files hold. No test framework in here, so
// that the fuzz targets and the benchmarks build without one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelva::testing {

// A fresh folder under the system's temporary folder, named from `prefix`, removed with
// everything in it when the object goes. Enter() makes it the current directory until
// then.
class ScratchFolder {
  public:
    explicit ScratchFolder(std::string_view prefix = "kelva");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    void Enter();
    // Removes everything in the folder; the folder stays.
    void Empty() const;

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_; // the current directory before Enter, if entered
};

// The file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// Replaces the file with `bytes`; false when it cannot be written.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);

// The lines, each followed by CR LF, as the programs write them.
std::string CrLfLines(const std::vector<std::string>& lines);

} // namespace kelva::testing
