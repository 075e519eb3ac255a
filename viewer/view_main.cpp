#include "viewer/view_main.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <sys/stat.h>

#include "common/config_file.h"
#include "platform/dos_file.h"
#include "platform/run_error.h"
#include "viewer/ansi_screen.h"
#include "viewer/pictures.h"
#include "viewer/play.h"
#include "viewer/png_picture.h"

#ifndef KELVA_VERSION
#define KELVA_VERSION "1.00"
#endif

namespace kelva {

namespace {

constexpr const char* Program = "kelvarineview";

constexpr const char* HelpText =
    "Usage: kelvarineview [OPTIONS] [FILE]\n"
    "Plays a screen file as the board shows it to a caller, or makes pictures of its\n"
    "pages. With no FILE it shows the ANSI screen file named on line 2 of kelva.cfg in\n"
    "the current folder.\n"
    "\n"
    "  --plain        with no FILE: the plain screen file of kelva.cfg (line 3)\n"
    "  --fast         do not wait the board's one-second waits\n"
    "  --speed BPS    play at a caller's line speed, in bits per second (2400, 14400)\n"
    "  --text         print each picture as 25 lines of UTF-8 text instead of playing\n"
    "  --png DIR      write each picture to DIR as STEM-01.png, STEM-02.png, ...\n"
    "  -h, --help     show this help and end\n"
    "  -V, --version  show the version and end\n"
    "\n"
    "FILE - reads the screen file from standard input (with --text or --png; the\n"
    "pictures are then named screen-01.png, ...). A picture is taken where the screen is\n"
    "about to be cleared, where the board waits for Return, and at the end.\n"
    "\n"
    "Keys while playing: Enter goes on where the board waits for Return, any key cuts a\n"
    "one-second wait short, Esc or q ends. At the end a key ends.\n";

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

// Options that take a value, as "--png DIR" or "--png=DIR".
bool TakeValue(const std::string& arg, const char* name, int& i, int argc, char** argv,
               std::string& value, ParsedCommandLine& result) {
    const std::size_t length = std::strlen(name);
    if (arg == name) {
        if (i + 1 >= argc) {
            result.command = ViewCommand::UsageError;
            result.error = std::string("option '") + name + "' needs a value";
            return true;
        }
        value = argv[++i];
        return true;
    }
    if (arg.compare(0, length, name) == 0 && arg.size() > length && arg[length] == '=') {
        value = arg.substr(length + 1);
        return true;
    }
    return false;
}

void UsageError(ParsedCommandLine& result, const std::string& error) {
    if (result.command == ViewCommand::Run) {
        result.command = ViewCommand::UsageError;
        result.error = error;
    }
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
    RunError(errno == ENOENT ? ErrPathNotFound : DosErrorForOpen(errno), "mkdir " + folder);
}

struct PictureRun {
    const ViewOptions* options = nullptr;
    std::string stem;
    PictureRecord record;
    DosFile textOut;
    std::string text;
};

void WritePng(const std::string& path, const std::string& png) {
    DosFile file;
    OpenCreate(file, path, NameLookup::AsGiven);
    WriteBytes(file, png);
    CloseFile(file);
}

void ConsiderPicture(PictureRun& run, const std::uint8_t* cells) {
    if (!TakePicture(run.record, cells)) return;
    if (run.options->text) {
        if (run.record.taken > 1) run.text += PictureSeparator;
        AppendPictureText(run.text, cells);
        if (run.text.size() >= 60000) {
            WriteBytes(run.textOut, run.text);
            run.text.clear();
        }
    }
    if (!run.options->pngFolder.empty()) {
        WritePng(PictureName(run.options->pngFolder, run.stem, run.record.taken),
                 PngOfScreen(cells));
    }
}

int MakePictures(DosFile& in, const ViewOptions& options, const std::string& shownName) {
    auto run = std::make_unique<PictureRun>();
    run->options = &options;
    run->stem = options.file == "-" && options.fileGiven ? "screen" : PictureStem(shownName);
    if (!options.pngFolder.empty()) MakeFolder(options.pngFolder);
    if (options.text) {
        OpenCreate(run->textOut, "", NameLookup::AsGiven);
        run->text.reserve(64 * 1024);
    }

    auto screen = std::make_unique<AnsiScreen>();
    ResetAnsiScreen(*screen);
    auto chunk = std::make_unique<char[]>(64 * 1024);
    for (;;) {
        const std::size_t got = ReadBytes(in, chunk.get(), 64 * 1024);
        if (got == 0) break;
        std::string_view bytes(chunk.get(), got);
        while (!bytes.empty()) {
            const AnsiFeedResult fed = FeedAnsi(*screen, bytes);
            bytes.remove_prefix(fed.used);
            if (fed.stop == BoardStop::Cleared) {
                ConsiderPicture(*run, screen->beforeClear);
            } else if (fed.stop == BoardStop::WaitEnter) {
                ConsiderPicture(*run, screen->cells);
            }
        }
    }
    ConsiderPicture(*run, screen->cells);
    CloseFile(in);
    if (options.text) {
        WriteBytes(run->textOut, run->text);
        CloseFile(run->textOut);
    }
    if (run->record.taken == 0) {
        std::fprintf(stderr, "%s: %s stays blank: no picture\n", Program, shownName.c_str());
    }
    return 0;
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
    ViewOptions& o = result.options;
    bool optionsEnded = false;
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            if (++files == 1)
                o.file = arg;
            else
                UsageError(result, "more than one FILE ('" + arg + "')");
            o.fileGiven = true;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            if (result.command != ViewCommand::UsageError) result.command = ViewCommand::Help;
        } else if (arg == "-V" || arg == "--version") {
            if (result.command == ViewCommand::Run) result.command = ViewCommand::Version;
        } else if (arg == "--plain") {
            o.plain = true;
        } else if (arg == "--text") {
            o.text = true;
        } else if (arg == "--fast") {
            o.fast = true;
        } else if (TakeValue(arg, "--png", i, argc, argv, value, result)) {
            if (result.command == ViewCommand::UsageError) break;
            if (value.empty()) UsageError(result, "option '--png' needs a folder");
            o.pngFolder = value;
        } else if (TakeValue(arg, "--speed", i, argc, argv, value, result)) {
            if (result.command == ViewCommand::UsageError) break;
            if (!ParseSpeed(value, o.bitsPerSecond)) {
                UsageError(result, "'--speed' takes bits per second, a whole number from 1 "
                                   "on, not '" +
                                       value + "'");
            }
        } else {
            UsageError(result, "unknown option '" + arg + "'");
        }
    }
    if (result.command != ViewCommand::Run) return result;
    const bool pictures = o.text || !o.pngFolder.empty();
    if (o.fileGiven && o.plain) {
        UsageError(result, "'--plain' chooses the screen file of kelva.cfg; with a FILE it "
                           "has no meaning");
    } else if (o.fileGiven && o.file == "-" && !pictures) {
        UsageError(result, "'-' (standard input) needs --text or --png: the keys of a play "
                           "come from the terminal");
    }
    return result;
}

int ViewMain(int argc, char** argv) {
    const ParsedCommandLine parsed = ParseViewCommandLine(argc, argv);
    switch (parsed.command) {
    case ViewCommand::Help:
        std::fputs(HelpText, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case ViewCommand::Version:
        std::printf("%s %s\n", Program, KELVA_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case ViewCommand::UsageError:
        std::fprintf(stderr, "%s: %s; see '%s --help'\n", Program, parsed.error.c_str(), Program);
        return 1;
    case ViewCommand::Run:
        break;
    }
    const ViewOptions& options = parsed.options;

    std::string path = options.file;
    if (!options.fileGiven) {
        const int line = options.plain ? AsciiFileNameLine : AnsiFileNameLine;
        path = ReadConfigLines("kelva.cfg", line + 1)[line];
        if (path.empty()) {
            std::fprintf(stderr,
                         "%s: line %d of kelva.cfg is empty: the %s screens went to standard "
                         "output, not to a file (give a FILE, or - to read them from a pipe)\n",
                         Program, line + 1, options.plain ? "plain" : "ANSI");
            return 1;
        }
    }

    DosFile in;
    const bool standardInput = options.fileGiven && path == "-";
    OpenRead(in, standardInput ? "" : path, NameLookup::AsGiven);
    if (options.text || !options.pngFolder.empty()) return MakePictures(in, options, path);
    PlayOnTerminal(in, options);
}

} // namespace kelva
