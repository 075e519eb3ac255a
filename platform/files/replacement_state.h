// The inside of one rewrite by the safe-replace rule: for safe_replace.cpp and its tests
// only; the programs hold a Replacement.
#pragma once

#include <string>

namespace kelva {

struct ReplacementState {
    std::string name;   // as the program spells it; named in run-error messages
    std::string target; // the host file that is replaced
    std::string temp;   // the temporary file; empty when the target is written in place
    int lockFd = -1;    // the temporary's own descriptor, holding its lock
    unsigned mode = 0;  // the permission bits the new file gets
    bool readBack = false;
    bool neverFollow = false; // in place too, a symlink under the name is not written through
    bool modeGiven = false;   // the permission bits come from another file
    bool started = false;     // a part has been opened (in place: the target is emptied)
    bool synced = false;
    bool live = false;
};

} // namespace kelva
