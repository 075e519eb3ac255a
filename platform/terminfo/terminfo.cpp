#include "platform/terminfo/terminfo.h"

#include <cstdlib>

// <term.h> last: its capability names are macros.
#include <curses.h>
#include <term.h>

namespace kelva {

namespace {
TERMINAL* Loaded = nullptr;
} // namespace

TerminfoLoad LoadTerminfo(const char* type, int fd) {
    int found = 0;
    if (setupterm(type, fd, &found) != OK) {
        return found == -1 ? TerminfoLoad::NoDatabase : TerminfoLoad::UnknownType;
    }
    Loaded = cur_term;
    return TerminfoLoad::Loaded;
}

void UnloadTerminfo() {
    if (Loaded != nullptr) {
        del_curterm(Loaded);
        Loaded = nullptr;
    }
}

const char* TerminfoString(const char* name) {
    if (cur_term == nullptr) return nullptr;
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

int TerminfoNumber(const char* name) {
    if (cur_term == nullptr) return -1;
    const int value = tigetnum(name);
    return value < 0 ? -1 : value;
}

std::string TerminfoFormat(const char* value, int p1, int p2) {
    if (value == nullptr) return {};
    const char* filled = tiparm(value, p1, p2);
    return filled != nullptr ? filled : "";
}

void SendTerminfo(const char* value, int (*put)(int), int affectedLines) {
    if (value != nullptr && *value != '\0') {
        tputs(value, affectedLines, put);
    }
}

bool NoColorWanted() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

} // namespace kelva
