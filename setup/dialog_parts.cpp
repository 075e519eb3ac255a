#include "setup/dialog_parts.h"

#include "platform/pc/keys.h"
#include "toolkit/screen.h"
#include "toolkit/strings.h"
#include "toolkit/windows.h"

namespace kelva {

namespace {

constexpr std::uint8_t AnyCharacter = 1;

void WriteWindowTitle(int column, int row, std::string_view title) {
    WriteAt(column, row, FrameColors,
            std::string("[")
                .append(Replicate(static_cast<std::uint8_t>(title.size()), ' '))
                .append("]"));
    WriteAt(column + 1, row, TitleColors, title);
}

} // namespace

void OpenDialogWindow(int left, int top, int right, int bottom, std::string_view title) {
    OpenWindow(left, top, right, bottom, FrameColors.fg, FrameColors.bg, DialogFrameType);
    WriteWindowTitle(left + 1, top, title);
}

void DrawDialogField(const DialogField& field, const std::string& value, int labelFg, int valueFg) {
    WriteAt(field.labelColumn, field.row, labelFg, FieldBg, field.label);
    WriteAt(field.valueColumn, field.row, valueFg, FieldBg, value);
}

std::uint8_t EditDialogField(const DialogField& field, std::string& value, FieldInput& input) {
    const auto width = static_cast<std::uint8_t>(field.width);
    return EditInputField(static_cast<std::uint8_t>(field.valueColumn),
                          static_cast<std::uint8_t>(field.row), width, width, value, AnyCharacter,
                          input, MakeAttr(EditingColors.fg, EditingColors.bg))
        .key;
}

bool MoveToNextField(int& field, int count, std::uint8_t lastKey) {
    switch (lastKey) {
    case key::Esc:
        return false;
    case key::Enter:
    case key::Down:
        field = field == count ? 1 : field + 1;
        break;
    case key::Up:
        field = field == 1 ? count : field - 1;
        break;
    default:
        break;
    }
    return true;
}

} // namespace kelva
