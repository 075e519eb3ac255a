#include "setup/about_window.h"

#include <string>
#include <string_view>

#include "platform/base/colors.h"
#include "platform/base/version.h"
#include "platform/pc/keys.h"
#include "platform/pc/pc.h"
#include "setup/dialog_parts.h"
#include "toolkit/idle_clock.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace kelva {

namespace {

constexpr std::string_view Versions =
    " \xC4" KELVA_PRODUCT_TITLE " & KelvarineConfig " KELVA_VERSION "\xC4 ";
constexpr std::string_view BuildNote = "Built with C++20 and ncursesw for any terminal";
constexpr std::string_view Thanks1 = "Thanks to every sysop who tested the betas";
constexpr std::string_view Thanks2 = "and to the callers reading the news";
constexpr std::string_view Rights = "(C) Kelvarine Authors. Free for use on any board you run.";
static_assert(Versions.size() == 41 && BuildNote.size() == 46 && Thanks1.size() == 42 &&
              Thanks2.size() == 35 && Rights.size() == 57);

// Any key closes the window, read straight from the keyboard: no idle clock, no hook.
// Both bytes of an extended key are taken, so that its scan code does not reach the
// menu as a key of its own.
void WaitForAnyKey() {
    while (!KeyPressedWithin(IdlePassMs)) {
    }
    if (ReadKey() == key::ExtendedPrefix) ReadKey();
}

} // namespace

void ShowAbout() {
    OpenWindow(10, 7, 71, 20, LightCyan, Black, 2);
    WriteWindowTitle(11, 7, "Program Information");
    WriteAt(19, 9, White, Black, Versions);
    WriteAt(17, 12, Yellow, Black, BuildNote);
    WriteAt(17, 15, LightGreen, Black, Thanks1);
    WriteAt(17, 16, LightGreen, Black, Thanks2);
    WriteAt(12, 18, LightGreen, Black, Rights);
    WaitForAnyKey();
    CloseWindow();
}

} // namespace kelva
