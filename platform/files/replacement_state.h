// The inside of one rewrite by the safe-replace rule: for safe_replace.cpp and its tests
// only; the programs hold a Replacement.
#pragma once

#include "platform/files/dos_file.h"

#include <string>

namespace kelva {

struct ReplacementState {
    std::string name;   // as the program spells it; named in run-error messages
    std::string target; // the host file that is replaced, as a path
    int folder = -1;    // the target's folder: every name below is taken in it
    std::string base;   // the target's name in its folder
    std::string temp;   // the temporary file's name; empty when the target is written in place
    int fd = -1;        // the file written (the temporary, holding its lock, or the target)
    FileIdentity found; // what stood under the target's name when the rewrite began ({}: nothing)
    FileIdentity never; // a file that must not be written in place (the news file for its copy)
    std::string inPlaceReason; // why a regular file is written in place, for the notice
    unsigned mode = 0;         // the permission bits the new file gets
    bool readBack = false;
    bool neverFollow = false; // in place too, a symlink under the name is not written through
    bool modeGiven = false;   // the permission bits come from another file
    bool wholeOnly = false;   // never in place, not synced (the web page)
    bool started = false;     // a part has been opened (in place: the target is emptied)
    bool synced = false;
    bool live = false;
};

} // namespace kelva
