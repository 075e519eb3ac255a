// The "News Message Editor": one page of the news file in 24 fields.
#pragma once

#include <string>

namespace kelva {

// The page that an answer to the page question names: 1 to 10 for exactly "1" to "10",
// 0 for anything else.
int PageOfAnswer(const std::string& answer);

// Creates Kelva.txt when it is missing, asks for the page, edits its 24 lines and writes
// the page back into the news file on Esc, changed or not. An answer that names no page
// returns at once without reading or writing the file. A file that cannot be read or
// written ends the program (RunError, in the data-file layer); nothing is returned.
void EditNewsPage();

} // namespace kelva
