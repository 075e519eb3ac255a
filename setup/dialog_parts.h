// What the setup program's windows share: the framed window with its bracketed title,
// labelled fields drawn at rest and edited with the field editor, and the move to the
// next field. Nothing here fails; a window that cannot be opened is the toolkit's report.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <cstdint>

#include "setup/palette.h"
#include "toolkit/field_editor.h"

namespace kelva {

// A window of the program: the double frame in FrameColors, and the title in its
// brackets in the top row, one column right of the corner. Brackets as wide as the title
// plus two in FrameColors, the title one column further right in TitleColors.
void OpenDialogWindow(int left, int top, int right, int bottom, std::string_view title);

// A labelled field: the label at (labelColumn, row), the value right after it at
// valueColumn, shown and typed in `width` cells (the width is also the longest value).
struct DialogField {
    int labelColumn;
    int row;
    std::string_view label;
    int valueColumn;
    int width;
};

// Each value stands right after its label.
constexpr bool ValueFollowsLabel(const DialogField& field) {
    return field.labelColumn + static_cast<int>(field.label.size()) == field.valueColumn;
}

// A field that edits one line of a data file (0-based).
struct LineField {
    DialogField place;
    int line;
};

template <std::size_t N> constexpr bool ValuesFollowLabels(const std::array<LineField, N>& fields) {
    return std::ranges::all_of(fields,
                               [](const LineField& f) { return ValueFollowsLabel(f.place); });
}

// The label and the value on FieldBg.
void DrawDialogField(const DialogField& field, const std::string& value, int labelFg, int valueFg);

// EditField with class 1 and EditingColors, on the dialogs' shared input (its
// FieldStatus and InsertMode in, the end back into it); the value is changed unless the
// field is left with Esc. Returns the key that ended the field.
std::uint8_t EditDialogField(const DialogField& field, std::string& value, FieldInput& input);

// Acts on the key that ended the last field: Enter and Down go to the next field, Up to
// the previous one, wrapping within 1 to count; any other key (Tab) stays. False for Esc,
// which leaves the dialog.
bool MoveToNextField(int& field, int count, std::uint8_t lastKey);

} // namespace kelva
