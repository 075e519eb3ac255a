// The viewer's web page output: its title from kelva.cfg, the font file it embeds, and
// the page file, written picture by picture and put in place whole at the end.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/dos_file.h"
#include "platform/files/safe_replace.h"
#include "viewer/html_page.h"

namespace kelva {

// The board's name on line 5 of kelva.cfg in the current folder and " News"; when the
// file is missing, unreadable, not a regular file or the line is empty, the screen
// file's name (`screenPath` without its folder), "screen" for the standard input. The
// configuration is read tolerantly: the title never ends the program.
std::string PageTitle(const std::string& screenPath, bool standardInput);

// The bytes of a font file to embed. A file that cannot be read ends the program as any
// other (run error); one that is no font ends it with a line and exit code 1.
std::string ReadPageFont(const std::string& path);

struct HtmlOutput {
    DosFile file;
    Replacement replacement;
    std::string pending;
};

// "-" is the standard output. A file is written by the safe-replace rule, never through
// a symlink under its name: it appears whole when FinishHtml closes it.
void StartHtml(HtmlOutput& output, const std::string& path, const HtmlPageHead& head);
void AddHtmlPicture(HtmlOutput& output, const std::uint8_t* cells);
void FinishHtml(HtmlOutput& output);

} // namespace kelva
