// The "System Setup" window: the first five lines of the configuration file.
#pragma once

namespace kelva {

// Creates kelva.cfg when it is missing, edits its first five lines field by field and
// rewrites all ten lines on Esc, changed or not. A file that cannot be read or written
// ends the program (RunError, in the data-file layer); nothing is returned.
void EditSystemSetup();

} // namespace kelva
