// What the setup program's windows share: the bracketed title, labelled fields drawn at
// rest and edited with the field editor, and the move to the next field.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/colors.h"
namespace kelva {

// The console's text colour whenever the menu runs; the dialogs' values at rest are
// drawn in it, and the news editor sets it back to it when it ends.
constexpr int MenuFg = LightGreen;

// Every window title: brackets as wide as the title plus two in light cyan on black at
// the column, the title one column further right in yellow on black.
void WriteWindowTitle(int column, int row, std::string_view title);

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

void DrawDialogField(const DialogField& field, const std::string& value, int labelFg, int valueFg);

// EditField with class 1 and the edit colours (red on light grey), on FieldStatus and
// InsertMode; the
// value is changed unless the field is left with Esc.
void EditDialogField(const DialogField& field, std::string& value);

// Acts on the key that ended the last field: Enter and Down go to the next field, Up to
// the previous one, wrapping within 1 to count; any other key (Tab) stays. False for Esc,
// which leaves the dialog.
bool MoveToNextField(int& field, int count);

} // namespace kelva
