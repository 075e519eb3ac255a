#include "viewer/view_main.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "data_files/config_file.h"
#include "data_files/data_file_names.h"
#include "platform/base/command_line.h"
#include "platform/base/run_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/whole_file.h"
#include "viewer/ansi_screen.h"
#include "viewer/board_codes.h"
#include "viewer/html_output.h"
#include "viewer/pictures.h"
#include "viewer/play.h"
#include "viewer/png_picture.h"
#include "viewer/sauce_info.h"

namespace kelva {

namespace {

constexpr const char* Program = "kelvarineview";

constexpr ProgramAbout About = {
    Program,
    "Usage: kelvarineview [OPTION]... [FILE]\n"
    "Plays a screen file of the board as it shows it to a caller, or makes pictures of\n"
    "its pages. With no FILE it works in the current directory: it reads kelva.cfg (the\n"
    "name matched without regard to case) and shows the ANSI screen file named on its\n"
    "line 2.\n"
    "\n"
    "Options:\n"
    "      --plain      with no FILE: the plain screen file of kelva.cfg (line 3)\n"
    "  -f, --fast       do not wait the board's one-second waits\n"
    "  -s, --speed BPS  play at a caller's line speed in bits per second (2400, 14400)\n"
    "  -b, --board NAME read the file as that board shows it: its codes for the page\n"
    "                   events and its colour codes; ra (the default), synchronet,\n"
    "                   mystic, pcboard, wwiv or ansi\n"
    "      --info       print the file's SAUCE record (title, author, ...) and exit\n"
    "  -t, --text       print each picture as 25 lines of UTF-8 text instead of playing\n"
    "                   (also when the standard output is no terminal); pictures are\n"
    "                   parted by a line holding a form feed\n"
    "      --png DIR    write each picture to DIR as STEM-01.png, STEM-02.png, ... (made\n"
    "                   if missing; STEM is FILE's name without its extension)\n"
    "      --html FILE  write the pictures as one web page to FILE (- for the standard\n"
    "                   output): text in colour, the 8 x 16 cells in the PC font\n"
    "      --font TTF   with --html: embed the font file TTF in the page (without it\n"
    "                   the page names the installed font Px IBM VGA8)\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n"
    "\n"
    "A FILE of - is the standard input, for --text, --png, --html and --info (its pictures\n"
    "are named screen-01.png, ...). A picture is taken where the screen is about to be\n"
    "cleared, where the board waits for Return, and at the end; a blank screen or one\n"
    "equal to the picture before is not taken again. The file ends at its first byte\n"
    "26: a SAUCE record after it is not shown.\n"
    "\n"
    "Keys while playing: Enter goes on where the board waits for Return, any key cuts a\n"
    "one-second wait short, Esc or q ends at any moment; at the end a key ends. The\n"
    "shell's screen comes back as it was.\n"
    "\n"
    "Exit status:\n"
    "  0    the file was shown, its pictures made, or its SAUCE record printed\n"
    "  1    a bad command line, a terminal it cannot play on, an empty screen path in\n"
    "       kelva.cfg (the screens went to the standard output), or a --font file that\n"
    "       is no font\n"
    "  2    file not found (kelva.cfg or the screen file)\n"
    "  3    path not found (a folder on the way is missing)\n"
    "  5    access denied\n"
    "  100  a read failed\n"
    "  101  a write failed (for example a full disk)\n"
    "\n"
    "Environment:\n"
    "  TERM      the terminal's type when playing; it must be able to move the cursor\n"
    "            and clear\n"
    "  NO_COLOR  set and not empty: the monochrome screen\n"
    "\n"
    "Manual: man kelvarineview; the files: man 5 kelvarine\n",
};

bool ParseSpeed(const std::string& text, long& speed) {
    if (text.empty() || text.size() > 9) return false;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value <= 0) return false;
    speed = value;
    return true;
}

const OptionDef Options[] = {
    {"plain"},         {"text", 't'},     {"png", 0, true},     {"fast", 'f'}, {"speed", 's', true},
    {"html", 0, true}, {"font", 0, true}, {"board", 'b', true}, {"info"},
};

ParsedCommandLine& Refused(ParsedCommandLine& result, const std::string& fault,
                           const std::string& culprit) {
    result.fault = fault;
    result.culprit = culprit;
    return result;
}

// Picture numbers have at least two digits: news-01.png, ..., news-99.png, news-100.png.
std::string PictureName(const std::string& folder, const std::string& stem, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", number);
    std::string name = folder;
    if (!name.empty() && name.back() != '/') name += '/';
    return name + stem + "-" + digits + ".png";
}

void MakeFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return;
    // A folder on the way is missing: DOS's "path not found".
    RunError(errno == ENOENT ? ErrPathNotFound : DosErrorForOpen(errno), "mkdir " + folder,
             FileFault{folder, errno});
}

struct PictureRun {
    const ViewOptions* options = nullptr;
    std::string stem;
    PictureTaking taking;
    DosFile textOut;
    std::string text;
    HtmlOutput html;
};

// A failure of the viewer's own, told in one line: the exit code of the run.
int Failed(const std::string& fault) {
    std::fprintf(stderr, "%s: %s\n", Program, fault.c_str());
    return 1;
}

void AddPictureText(PictureRun& run, const std::uint8_t* cells) {
    if (run.taking.record.taken > 1) run.text += PictureSeparator;
    AppendPictureText(run.text, cells);
    if (run.text.size() >= 60000) {
        WriteBytes(run.textOut, run.text);
        run.text.clear();
    }
}

// Writes the picture just taken in the forms asked for: 0, or the exit code of a failure.
int KeepPicture(PictureRun& run, const std::uint8_t* cells) {
    if (run.options->text) AddPictureText(run, cells);
    if (!run.options->htmlFile.empty()) AddHtmlPicture(run.html, cells);
    if (run.options->pngFolder.empty()) return 0;
    const PngResult drawn = PngOfScreen(cells);
    if (!drawn.fault.empty()) return Failed(drawn.fault);
    ReplaceWhole(PictureName(run.options->pngFolder, run.stem, run.taking.record.taken), drawn.png);
    return 0;
}

// Every picture of the file, in turn: 0, or the exit code of the first failure.
int KeepEveryPicture(DosFile& in, PictureRun& run) {
    StartPictures(run.taking, *run.options->board);
    auto chunk = std::make_unique<char[]>(64 * 1024);
    while (!run.taking.reader.ended) {
        const std::size_t got = ReadBytes(in, chunk.get(), 64 * 1024);
        if (got == 0) break;
        std::string_view bytes(chunk.get(), got);
        while (const std::uint8_t* cells = NextPicture(run.taking, bytes)) {
            if (const int failed = KeepPicture(run, cells)) return failed;
        }
    }
    const std::uint8_t* last = LastPicture(run.taking);
    return last != nullptr ? KeepPicture(run, last) : 0;
}

int MakePictures(DosFile& in, const ViewOptions& options, const std::string& shownName,
                 const HtmlPageHead& page) {
    auto run = std::make_unique<PictureRun>();
    run->options = &options;
    run->stem = options.file == "-" && options.fileGiven ? "screen" : PictureStem(shownName);
    if (!options.pngFolder.empty()) MakeFolder(options.pngFolder);
    if (!options.htmlFile.empty()) StartHtml(run->html, options.htmlFile, page);
    if (options.text) {
        OpenCreate(run->textOut, "", NameLookup::AsGiven);
        run->text.reserve(64 * 1024);
    }
    if (const int failed = KeepEveryPicture(in, *run)) return failed;
    CloseFile(in);
    if (options.text) {
        WriteBytes(run->textOut, run->text);
        CloseFile(run->textOut);
    }
    if (!options.htmlFile.empty()) FinishHtml(run->html);
    if (run->taking.record.taken == 0) {
        std::fprintf(stderr, "%s: %s stays blank: no picture\n", Program, shownName.c_str());
    }
    return 0;
}

// The screen file to show: FILE, or the path on kelva.cfg's line for the screens asked
// for. An empty line there is refused with 1 (the screens went to standard output).
int FindScreenPath(const ViewOptions& options, std::string& path) {
    path = options.file;
    if (options.fileGiven) return 0;
    const int line = options.plain ? AsciiFileNameLine : AnsiFileNameLine;
    path = ReadConfigLines(ConfigFileName, line + 1)[line];
    if (!path.empty()) return 0;
    return Failed("line " + std::to_string(line + 1) + " of kelva.cfg is empty: the " +
                  (options.plain ? "plain" : "ANSI") +
                  " screens went to standard output, not to a file (give a FILE, or - to "
                  "read them from a pipe)");
}

} // namespace

std::string PictureStem(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name.empty() ? "screen" : name;
}

ParsedCommandLine ParseViewCommandLine(int argc, char** argv) {
    ParsedCommandLine result;
    result.line = ParseCommandLine(argc, argv, Options);
    const CommandLine& line = result.line;
    if (line.help || line.version || !line.fault.empty()) return result;
    ViewOptions& o = result.options;
    for (const GivenOption& given : line.options) {
        const std::string name = given.def->longName;
        if (name == "plain") o.plain = true;
        if (name == "text") o.text = true;
        if (name == "fast") o.fast = true;
        if (name == "info") o.info = true;
        if (name == "board") {
            o.board = FindBoard(given.value);
            if (o.board == nullptr)
                return Refused(result, "--board takes " + BoardNameList() + ", not", given.value);
        }
        if (name == "png") {
            if (given.value.empty()) return Refused(result, "missing folder for option", "--png");
            o.pngFolder = given.value;
        }
        if (name == "html" || name == "font") {
            if (given.value.empty()) return Refused(result, "missing file for option", "--" + name);
            (name == "html" ? o.htmlFile : o.fontFile) = given.value;
        }
        if (name == "speed" && !ParseSpeed(given.value, o.bitsPerSecond)) {
            return Refused(result, "--speed takes bits per second (a whole number from 1 on), not",
                           given.value);
        }
    }
    if (line.operands.size() > 1) return Refused(result, "unexpected argument", line.operands[1]);
    if (!line.operands.empty()) {
        o.file = line.operands[0];
        o.fileGiven = true;
    }
    const bool pictures = o.text || !o.pngFolder.empty() || !o.htmlFile.empty();
    if (!o.fontFile.empty() && o.htmlFile.empty()) {
        return Refused(result, "--font goes with --html:", o.fontFile);
    }
    if (o.htmlFile == "-" && o.text) {
        return Refused(result, "--text and --html - both write to the standard output:", "-");
    }
    if (o.fileGiven && o.plain) {
        return Refused(result,
                       "--plain takes the screen file from kelva.cfg; no FILE with it:", o.file);
    }
    if (o.info && pictures) {
        return Refused(result, "--info makes no pictures; not with",
                       o.text ? "--text" : (!o.pngFolder.empty() ? "--png" : "--html"));
    }
    if (o.fileGiven && o.file == "-" && !pictures && !o.info) {
        return Refused(result,
                       "only --text, --png, --html and --info read standard input:", o.file);
    }
    return result;
}

int ViewMain(int argc, char** argv) {
    SetProgramName(Program);
    SetMissingFileHints(MissingDataFileHints);
    const ParsedCommandLine parsed = ParseViewCommandLine(argc, argv);
    if (const auto exitCode = CommandLineExit(About, parsed.line, true)) return *exitCode;
    if (!parsed.fault.empty()) return RefuseCommandLine(About, parsed.fault, parsed.culprit);
    ViewOptions options = parsed.options;
    // Without a terminal to play on, a Unix tool prints: the pictures as text.
    const bool otherOutput =
        !options.pngFolder.empty() || !options.htmlFile.empty() || options.info;
    if (!options.text && !otherOutput && ::isatty(STDOUT_FILENO) != 1) options.text = true;
    std::string path;
    if (const int refused = FindScreenPath(options, path)) return refused;

    // Only - is the standard input: an empty name is a file that is not there.
    if (path.empty()) RunError(ErrFileNotFound, "open ''");
    DosFile in;
    const bool standardInput = options.fileGiven && path == "-";
    HtmlPageHead page;
    if (!options.htmlFile.empty()) {
        page.title = PageTitle(path, standardInput);
        if (!options.fontFile.empty()) page.font = ReadPageFont(options.fontFile);
    }
    OpenRead(in, standardInput ? "" : path, NameLookup::AsGiven);
    if (options.info) return PrintSauceInfo(in, standardInput ? "standard input" : path);
    if (options.text || !options.pngFolder.empty() || !options.htmlFile.empty())
        return MakePictures(in, options, path, page);
    PlayOnTerminal(in, options);
}

} // namespace kelva
