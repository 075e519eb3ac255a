// The version of the build, as --version prints it, and the product line that the
// screens, the generator's banner and the setup program show. The build gives the number
// (the project's version): a new version changes every text that carries it at once.
#pragma once

#include <string_view>

#ifndef KELVA_VERSION
#error "KELVA_VERSION comes from the build (platform/base/CMakeLists.txt)"
#endif

// The product line as a literal, so that the longer texts that carry it are still built
// at compile time, where their lengths are checked.
#define KELVA_PRODUCT_TITLE "Kelvarine " KELVA_VERSION

namespace kelva {

// "1.00".
constexpr std::string_view BuildVersion = KELVA_VERSION;
// The product line: "Kelvarine 1.00".
constexpr std::string_view ProductTitle = KELVA_PRODUCT_TITLE;

} // namespace kelva
