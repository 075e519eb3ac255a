// kelvarineview: plays a screen file as the board shows it to a caller, or makes
// pictures of its pages (UTF-8 text, PNG).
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
