// The "Program Information" window. Nothing here fails.
#pragma once

namespace kelva {

// Shows the window until a key is pressed, then brings back what lay under it.
void ShowAbout();

} // namespace kelva
