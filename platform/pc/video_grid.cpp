#include "platform/pc/video_grid.h"

namespace kelva {

// Zero cells show as blanks on black until the program draws its screen.
std::uint8_t VideoGrid[ScreenBytes] = {};

} // namespace kelva
