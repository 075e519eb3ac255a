// kelvarineview: plays a screen file as the board shows it to a caller, or makes
// pictures of its pages (UTF-8 text, PNG).
//
// Errors: the viewer's own faults (the command line, an empty screen path in kelva.cfg,
// the picture library) come back to ViewMain as an exit code and a one-line message,
// and main returns the code. A failed file operation, the PNG folder's included, ends
// the program with the run-error exit, as in every program. Playing ends the program
// through the back end once the file is shown.
#pragma once

#include <string>

#include "platform/base/command_line.h"
#include "screens/board_profile.h"

namespace kelva {

struct ViewOptions {
    std::string file; // "-": the standard input
    bool fileGiven = false;
    bool plain = false;
    bool text = false;
    std::string pngFolder; // empty: no PNGs
    std::string htmlFile;  // empty: no web page; "-": the standard output
    std::string fontFile;  // with htmlFile: a font to embed; empty: the installed one
    bool fast = false;
    long bitsPerSecond = 0; // 0: as fast as the screen takes it
    const BoardProfile* board = &DefaultBoard;
    bool info = false; // print the SAUCE record instead
};

struct ParsedCommandLine {
    CommandLine line; // help, version and the faults the shared parser finds
    ViewOptions options;
    std::string fault; // the viewer's own refusal, and the argument it is about
    std::string culprit;
};

ParsedCommandLine ParseViewCommandLine(int argc, char** argv);

// The file name part of a path without its extension: "pages/news.ans" gives "news".
std::string PictureStem(const std::string& path);

int ViewMain(int argc, char** argv);

} // namespace kelva
