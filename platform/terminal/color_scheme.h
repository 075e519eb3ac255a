// Which colours a terminal offers the video grid, as a choice of the terminal's abilities.
// Apart from cell_style.h so that what only needs the choice needs no curses header.
#pragma once

namespace kelva {

// What the terminal's colours allow.
enum class ColorScheme {
    Sixteen,          // 16 foregrounds x 8 backgrounds, one pair each
    Eight,            // 8 x 8 pairs; bright foregrounds drawn bold
    EightSharedPairs, // as Eight on a terminal with exactly 64 pairs: black on black
                      // has no pair of its own
    None,             // no colours: a monochrome screen, video mode 7
};

ColorScheme ChooseColorScheme(bool hasColors, int colors, int colorPairs);

// Colour pairs the scheme uses, numbered from 1.
int PairCount(ColorScheme scheme);

} // namespace kelva
