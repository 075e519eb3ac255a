// The terminal's description (terminfo, through libtinfo) for the parts of the programs
// that write to a terminal: what it can do, and its strings sent with their padding.
// Kept apart from the rest so that the capability names of <term.h>, which are macros,
// reach no other source.
#pragma once

#include <string>

namespace kelva {

enum class TerminfoLoad {
    Loaded,
    UnknownType, // TERM names no description, or one too poor to use
    NoDatabase,  // no terminfo database found at all
};

// Loads the description of `type` (null: $TERM) for the terminal on `fd` and makes it
// the current one. Prints nothing.
TerminfoLoad LoadTerminfo(const char* type, int fd);
// Frees the description LoadTerminfo made current.
void UnloadTerminfo();

// A string of the current description, or null where it has none.
const char* TerminfoString(const char* name);
// A number of the current description, or -1 where it has none.
int TerminfoNumber(const char* name);
// A parameterised string with its parameters filled in (empty where `value` is null).
std::string TerminfoFormat(const char* value, int p1, int p2 = 0);

// Sends a string of the current description through tputs, padding honoured, byte by
// byte to `put`. `affectedLines` scales padding given per line.
void SendTerminfo(const char* value, int (*put)(int), int affectedLines = 1);

// The user asked for no colour: NO_COLOR is set and not empty.
bool NoColorWanted();

} // namespace kelva
