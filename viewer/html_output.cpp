#include "viewer/html_output.h"

#include "platform/base/posix_calls.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data_files/config_file.h"
#include "data_files/data_file_names.h"
#include "platform/base/cp437.h"
#include "platform/files/host_names.h"

namespace kelva {

namespace {

// The page goes out in pieces of about this size, so that memory stays flat however many
// pictures it holds.
constexpr std::size_t PendingBytes = 64 * 1024;

// Whether the configuration stands as a regular file that can be read: only then is it
// read, so that its absence or a FIFO under its name never ends the program.
bool ConfigReadable() {
    const std::string path = HostFileName(ConfigFileName);
    if (path.empty()) return false;
    const int fd = OpenNoEintr(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    CloseNoEintr(fd);
    return regular;
}

} // namespace

std::string PageTitle(const std::string& screenPath, bool standardInput) {
    if (ConfigReadable()) {
        const std::string board = ReadConfigLines(ConfigFileName, BbsNameLine + 1)[BbsNameLine];
        if (!board.empty()) return Cp437ToUtf8(board) + " News";
    }
    if (standardInput) return "screen";
    return BaseOf(screenPath);
}

std::string ReadPageFont(const std::string& path) {
    DosFile file;
    OpenRead(file, path, NameLookup::AsGiven);
    std::string font;
    char chunk[64 * 1024];
    while (const std::size_t got = ReadBytes(file, chunk, sizeof chunk))
        font.append(chunk, got);
    CloseFile(file);
    if (FontMediaType(font) == nullptr) {
        std::fprintf(stderr,
                     "kelvarineview: %s is no font file (TrueType, OpenType or WOFF) for --font\n",
                     path.c_str());
        std::exit(1);
    }
    return font;
}

void StartHtml(HtmlOutput& output, const std::string& path, const HtmlPageHead& head) {
    ReplaceOptions options;
    options.links = LinkRule::Replace;
    // A page is always a new file renamed into place whole, never written in place.
    options.wholeOnly = path != "-";
    OpenReplace(output.file, output.replacement, path == "-" ? "" : path, NameLookup::AsGiven,
                options);
    output.pending.reserve(PendingBytes + 64 * 1024);
    AppendHtmlHead(output.pending, head);
}

void AddHtmlPicture(HtmlOutput& output, const std::uint8_t* cells) {
    AppendHtmlPicture(output.pending, cells);
    if (output.pending.size() < PendingBytes) return;
    WriteBytes(output.file, output.pending);
    output.pending.clear();
}

void FinishHtml(HtmlOutput& output) {
    AppendHtmlFoot(output.pending);
    WriteBytes(output.file, output.pending);
    output.pending.clear();
    CloseFile(output.file);
    FinishReplace(output.replacement);
}

} // namespace kelva
