#include "setup/system_setup.h"

#include <array>

#include "data_files/config_file.h"
#include "data_files/data_file_names.h"
#include "platform/base/colors.h"
#include "setup/dialog_parts.h"
#include "setup/file_exists.h"
#include "toolkit/field_editor.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace kelva {

namespace {

// Labels in 12 on 0, values right after them in 10 on 0.
constexpr std::array<LineField, 5> SetupFields = {{
    {{12, 8, " Return or Wait-a-Second at end (R/W) : ", 52, 1}, EndModeLine},
    {{12, 9, " Ansi File     : ", 29, 41}, AnsiFileNameLine},
    {{12, 10, " Ascii File    : ", 29, 41}, AsciiFileNameLine},
    {{12, 11, " SysopName     : ", 29, 41}, SysopNameLine},
    {{12, 12, " BBS-Name      : ", 29, 41}, BbsNameLine},
}};
static_assert(ValuesFollowLabels(SetupFields));

} // namespace

void EditSystemSetup() {
    if (!FileExists(ConfigFileName)) WriteDefaultConfig();
    ConfigFile config = LoadConfig();

    OpenWindow(10, 7, 71, 14, LightCyan, Black, 2);
    WriteWindowTitle(11, 7, "System Setup");
    for (const LineField& field : SetupFields) {
        DrawDialogField(field.place, config[field.line], LightRed, MenuFg);
    }

    // The values at rest are drawn in the console's colour, which is 10 whenever the
    // menu runs; the field editor redraws a field in it when the field is left.
    FieldStatus = StatusEnter; // as an Enter leaves it: every key works
    int current = 1;
    do {
        const LineField& field = SetupFields[current - 1];
        EditDialogField(field.place, config[field.line]);
    } while (MoveToNextField(current, static_cast<int>(SetupFields.size())));

    CursorHidden();
    SaveConfig(config);
    CloseWindow();
}

} // namespace kelva
