// The web page of the pictures.
#include "viewer/html_page.h"

#include <gtest/gtest.h>

namespace kelva {
namespace {} // namespace
} // namespace kelva
