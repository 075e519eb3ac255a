#include "setup/save_notes.h"

#include "platform/base/posix_calls.h"
#include "platform/files/safe_replace.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace kelva {

namespace {

std::vector<std::string> Notes;

void Collect(const std::string& line) {
    const std::string note = "kelvarineconfig: " + line + "\n";
    // Every save of the file would say it again.
    if (std::find(Notes.begin(), Notes.end(), note) == Notes.end()) Notes.push_back(note);
}

// At exit, after the terminal is back to normal (EndProgram and the run-error exit both
// restore it before they exit).
void PrintNotes() {
    for (const std::string& note : Notes)
        (void)WriteAll(STDERR_FILENO, note.data(), note.size(), EndCheckRule::Never);
}

} // namespace

void CollectSaveNotes() {
    static const bool registered = std::atexit(PrintNotes) == 0;
    (void)registered;
    SetInPlaceNotice(Collect);
}

const std::vector<std::string>& SaveNotes() {
    return Notes;
}

} // namespace kelva
