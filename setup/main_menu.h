// The setup program's start, its menu loop and its one way out. The setup program's
// layer returns no errors: what cannot be shown on the screen (a data file that cannot
// be read or written) ends the program with RunError in the layer below.
#pragma once

namespace kelva {

// Starts the toolkit in its order: the screen layer, the input layer, the menu; then
// installs the setup program's help line as the menu's help hook.
void StartSetupToolkit();

// The program: starts the toolkit, draws the main screen and runs the menu until the
// user quits. Never returns.
[[noreturn]] void MainMenu();

// Clears the screen in the current colour, says goodbye and ends with exit code 0.
[[noreturn]] void QuitSetup();

} // namespace kelva
