#include "setup/dialog_parts.h"

#include "platform/pc/keys.h"
#include "toolkit/field_editor.h"
#include "toolkit/screen.h"
#include "toolkit/strings.h"

namespace kelva {

namespace {

constexpr std::uint8_t AnyCharacter = 1;
constexpr std::uint8_t EditColors = MakeAttr(Red, LightGray);

} // namespace

void WriteWindowTitle(int column, int row, std::string_view title) {
    WriteAt(column, row, LightCyan, Black,
            std::string("[")
                .append(Replicate(static_cast<std::uint8_t>(title.size()), ' '))
                .append("]"));
    WriteAt(column + 1, row, Yellow, Black, title);
}

void DrawDialogField(const DialogField& field, const std::string& value, int labelFg, int valueFg) {
    WriteAt(field.labelColumn, field.row, labelFg, Black, field.label);
    WriteAt(field.valueColumn, field.row, valueFg, Black, value);
}

void EditDialogField(const DialogField& field, std::string& value) {
    EditField(field.valueColumn, field.row, field.width, field.width, value, AnyCharacter,
              FieldStatus, InsertMode, EditColors);
}

bool MoveToNextField(int& field, int count) {
    switch (LastKey) {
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
