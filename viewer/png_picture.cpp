#include "viewer/png_picture.h"

#include <cstring>
#include <dlfcn.h>
#include <sys/mman.h>

#include <ansilove.h>

#include "platform/pc/video_grid.h"

namespace kelva {

namespace {

#define KELVA_STRING(x) #x
#define KELVA_SONAME(major) "libansilove.so." KELVA_STRING(major)

// The picture library, and the graphics libraries under it, are loaded only when
// pictures are made: playing and --text stay small without them.
struct AnsiloveCalls {
    decltype(&ansilove_init) init = nullptr;
    decltype(&ansilove_binary) binary = nullptr;
    decltype(&ansilove_error) error = nullptr;
    decltype(&ansilove_clean) clean = nullptr;
    std::string fault; // empty when the library and all its calls were found
};

template <typename Call>
void Find(void* library, const char* name, Call& call, std::string& fault) {
    call = reinterpret_cast<Call>(dlsym(library, name));
    if (call == nullptr && fault.empty()) {
        fault = std::string(KELVA_SONAME(ANSILOVE_VERSION_MAJOR)) + " lacks " + name;
    }
}

AnsiloveCalls LoadAnsilove() {
    AnsiloveCalls found;
    void* library = dlopen(KELVA_SONAME(ANSILOVE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        found.fault = std::string("pictures need libansilove: ") + dlerror();
        return found;
    }
    Find(library, "ansilove_init", found.init, found.fault);
    Find(library, "ansilove_binary", found.binary, found.fault);
    Find(library, "ansilove_error", found.error, found.fault);
    Find(library, "ansilove_clean", found.clean, found.fault);
    return found;
}

const AnsiloveCalls& Ansilove() {
    static const AnsiloveCalls calls = LoadAnsilove();
    return calls;
}

PngResult PictureFailed(const AnsiloveCalls& library, ansilove_ctx& context) {
    return {"", std::string("cannot draw the picture: ") + library.error(&context)};
}

// A picture does not blink: the blink bit goes, the character shows. The library would
// otherwise take a blinking black background for dark grey.
void CopyWithoutBlink(const std::uint8_t* cells, std::uint8_t* binary) {
    for (int i = 0; i < ScreenBytes; i += 2) {
        binary[i] = cells[i];
        binary[i + 1] = cells[i + 1] & 0x7F;
    }
}

} // namespace

PngResult PngOfScreen(const std::uint8_t* cells) {
    std::uint8_t binary[ScreenBytes];
    CopyWithoutBlink(cells, binary);
    const AnsiloveCalls& library = Ansilove();
    if (!library.fault.empty()) return {"", library.fault};
    ansilove_ctx context;
    ansilove_options options;
    if (library.init(&context, &options) != 0) return PictureFailed(library, context);
    options.columns = ScreenColumns;
    options.font = ANSILOVE_FONT_CP437;
    options.bits = 8;
    options.icecolors = false;
    // The library reads its input from this buffer; it only ever maps files itself, so it
    // is handed back empty before the clean-up, which unmaps what it mapped.
    context.buffer = binary;
    context.length = sizeof binary;
    context.maplen = 0;
    const int drawn = library.binary(&context, &options);
    context.buffer = static_cast<std::uint8_t*>(MAP_FAILED);
    context.length = 0;
    if (drawn != 0 || context.png.buffer == nullptr || context.png.length <= 0) {
        return PictureFailed(library, context);
    }
    PngResult result{std::string(reinterpret_cast<const char*>(context.png.buffer),
                                 static_cast<std::size_t>(context.png.length)),
                     ""};
    library.clean(&context);
    return result;
}

} // namespace kelva
