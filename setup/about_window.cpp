#include "setup/about_window.h"

#include <string>
#include <string_view>

#include "platform/base/version.h"
#include "setup/dialog_parts.h"
#include "setup/palette.h"
#include "toolkit/key_wait.h"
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

} // namespace

void ShowAbout() {
    OpenDialogWindow(10, 7, 71, 20, "Program Information");
    WriteAt(19, 9, VersionsColors, Versions);
    WriteAt(17, 12, BuildNoteColors, BuildNote);
    WriteAt(17, 15, ThanksColors, Thanks1);
    WriteAt(17, 16, ThanksColors, Thanks2);
    WriteAt(12, 18, ThanksColors, Rights);
    // Any key closes the window: no idle clock, no hook. Both bytes of an extended key
    // are taken, so that its scan code does not reach the menu as a key of its own.
    WaitKeyCode(NoIdleWork);
    CloseWindow();
}

} // namespace kelva
