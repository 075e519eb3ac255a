#include "viewer/png_picture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include <ansilove.h>

#include "platform/video_grid.h"

namespace kelva {

namespace {

[[noreturn]] void PictureFailed(ansilove_ctx& context) {
    std::fprintf(stderr, "kelvarineview: cannot draw the picture: %s\n", ansilove_error(&context));
    std::exit(1);
}

} // namespace

std::string PngOfScreen(const std::uint8_t* cells) {
    // A picture does not blink: the blink bit goes, the character shows. The library
    // would otherwise take a blinking black background for dark grey.
    std::uint8_t binary[ScreenBytes];
    for (int i = 0; i < ScreenBytes; i += 2) {
        binary[i] = cells[i];
        binary[i + 1] = cells[i + 1] & 0x7F;
    }

    ansilove_ctx context;
    ansilove_options options;
    if (ansilove_init(&context, &options) != 0) PictureFailed(context);
    options.columns = ScreenColumns;
    options.font = ANSILOVE_FONT_CP437;
    options.bits = 8;
    options.icecolors = false;
    // The library reads its input from this buffer; it only ever maps files itself, so it
    // is handed back empty before the clean-up, which unmaps what it mapped.
    context.buffer = binary;
    context.length = sizeof binary;
    context.maplen = 0;
    const int drawn = ansilove_binary(&context, &options);
    context.buffer = static_cast<std::uint8_t*>(MAP_FAILED);
    context.length = 0;
    if (drawn != 0 || context.png.buffer == nullptr || context.png.length <= 0) {
        PictureFailed(context);
    }
    std::string png(reinterpret_cast<const char*>(context.png.buffer),
                    static_cast<std::size_t>(context.png.length));
    ansilove_clean(&context);
    return png;
}

} // namespace kelva
