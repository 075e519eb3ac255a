#include "setup/system_setup.h"

#include <array>

#include "data_files/config_file.h"
#include "data_files/data_file_names.h"
#include "setup/dialog_parts.h"
#include "setup/file_exists.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace kelva {

namespace {

// Labels in SetupLabelFg, values right after them in MenuFg.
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

    OpenDialogWindow(10, 7, 71, 14, "System Setup");
    for (const LineField& field : SetupFields) {
        DrawDialogField(field.place, config[field.line], SetupLabelFg, MenuFg);
    }

    // The values at rest are drawn in the console's colour, which is MenuFg whenever the
    // menu runs; the field editor redraws a field in it when the field is left.
    Input.FieldStatus = StatusEnter; // as an Enter leaves it: every key works
    int current = 1;
    std::uint8_t lastKey = 0;
    do {
        const LineField& field = SetupFields[current - 1];
        lastKey = EditDialogField(field.place, config[field.line], Input);
    } while (MoveToNextField(current, static_cast<int>(SetupFields.size()), lastKey));

    CursorHidden();
    SaveConfig(config);
    CloseWindow();
}

} // namespace kelva
