#include "toolkit/field_editor.h"

#include <algorithm>
#include <array>

#include "platform/pc/pc.h"
#include "platform/pc/text_console.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace kelva {

namespace {

constexpr std::uint8_t Filler = 176;
constexpr int MaxText = 255;

// The state of one EditField call. Buffer positions are 1-based; everything after the
// text holds the filler, and positions past 255 read as filler too.
struct Field {
    int column = 1;
    int row = 1;
    int width = 0;
    int maxLength = 0;
    std::array<std::uint8_t, MaxText + 1> buffer{};
    int length = 0;
    int cursor = 1;
    int first = 1;
    std::string accepted;
};

std::uint8_t BufferAt(const Field& f, int position) {
    return position >= 1 && position <= MaxText ? f.buffer[position] : Filler;
}

void LoadText(Field& f, const std::string& text) {
    f.buffer.fill(Filler);
    f.length = static_cast<int>(std::min<std::size_t>(text.size(), MaxText));
    std::copy_n(text.begin(), f.length, f.buffer.begin() + 1);
}

std::string BufferText(const Field& f) {
    return std::string(f.buffer.begin() + 1, f.buffer.begin() + 1 + f.length);
}

void ShapeCursor(bool insertMode) {
    if (insertMode)
        CursorBlock();
    else
        CursorNormal();
}

// Filler shows in black on the field's background: visible while editing, invisible at
// rest on a black background. Cells are stored directly, so a control character in the
// text shows as its glyph instead of acting on the console.
void Redraw(const Field& f, std::uint8_t attr, bool insertMode) {
    const std::uint8_t fillerAttr = attr & 0x70;
    for (int cell = 0; cell < f.width; ++cell) {
        const std::uint8_t ch = BufferAt(f, f.first + cell);
        PutText(f.column + cell, f.row, ch == Filler ? fillerAttr : attr, std::string(1, ch));
    }
    ConsoleGotoXY(f.column + f.cursor - f.first, f.row);
    ShapeCursor(insertMode);
}

void CursorLeft(Field& f) {
    if (f.cursor == 1) return;
    if (f.cursor == f.first) --f.first;
    --f.cursor;
}

void CursorRight(Field& f) {
    if (f.cursor == f.length + 1) return;
    if (f.cursor == f.first + f.width - 1) ++f.first;
    ++f.cursor;
}

void RemoveAt(Field& f, int position) {
    std::copy(f.buffer.begin() + position + 1, f.buffer.begin() + f.length + 1,
              f.buffer.begin() + position);
    f.buffer[f.length] = Filler;
    --f.length;
}

void CursorEnd(Field& f) {
    // A full field keeps the cursor on its last character; an empty field that may hold
    // nothing (maxLength 0) keeps it at 1 rather than before the text.
    f.cursor = std::max(1, f.length < f.maxLength ? f.length + 1 : f.length);
    if (f.cursor > f.width)
        f.first = f.cursor - f.width + 1;
    else if (f.cursor < f.first)
        // An over-long text scrolled and then cut short: the view would start past the
        // cursor, which would show left of the field. The rest of the text fits from 1.
        f.first = 1;
}

void RingBell() {
    ConsoleWrite("\a");
}

void Type(Field& f, std::uint8_t c, bool insertMode) {
    const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (f.accepted.find(upper) == std::string::npos) {
        RingBell();
        return;
    }
    if (f.cursor > f.length || insertMode) {
        if (f.length + 1 > f.maxLength) return;
        std::copy_backward(f.buffer.begin() + f.cursor, f.buffer.begin() + f.length + 1,
                           f.buffer.begin() + f.length + 2);
        ++f.length;
    } else if (f.length > f.maxLength) {
        return;
    }
    f.buffer[f.cursor] = c;
    if (f.cursor < f.maxLength) CursorRight(f);
}

// Each handler returns true when the key ends the field, with the status it ends with in
// `status`; the caller's text is written back only by the keys that keep the edit.
bool HandleExtended(Field& f, std::uint8_t code, std::string& text, std::uint8_t& status,
                    bool& insertMode) {
    const bool editing = status != StatusNoEditing;
    switch (code) {
    case key::F3:
        LoadText(f, text);
        f.cursor = 1;
        f.first = 1;
        break;
    case key::Ins:
        if (editing) {
            insertMode = !insertMode;
            ShapeCursor(insertMode);
        }
        break;
    case key::Del:
        if (editing && f.length > 0 && f.cursor <= f.length) RemoveAt(f, f.cursor);
        break;
    case key::Left:
        if (editing) CursorLeft(f);
        break;
    case key::Right:
        if (editing) CursorRight(f);
        break;
    case key::Up:
    case key::Down:
        if (status == StatusNoUpDown) break;
        text = BufferText(f);
        status = code == key::Up ? StatusUp : StatusDown;
        return true;
    case key::End:
        if (editing) CursorEnd(f);
        break;
    case key::Home:
        if (editing) {
            f.first = 1;
            f.cursor = 1;
        }
        break;
    default:
        break;
    }
    return false;
}

bool HandlePlain(Field& f, std::uint8_t code, std::string& text, std::uint8_t& status,
                 bool insertMode) {
    switch (code) {
    case key::Backspace:
        if (status != StatusNoEditing && f.length > 0 && f.cursor > 1) {
            RemoveAt(f, f.cursor - 1);
            CursorLeft(f);
        }
        return false;
    case key::Tab:
        text = BufferText(f);
        status = StatusDown;
        return true;
    case key::Enter:
        text = BufferText(f);
        if (status != StatusNoUpDown) status = StatusEnter;
        return true;
    case key::Esc:
        if (status != StatusNoUpDown) status = StatusEsc;
        return true;
    default:
        Type(f, code, insertMode);
        return false;
    }
}

std::string CharRange(int from, int to, int except = -1) {
    std::string s;
    for (int c = from; c <= to; ++c)
        if (c != except) s += static_cast<char>(c);
    return s;
}

} // namespace

FieldInput Input;

void InitInput() {
    InitKeyWait();
    Input = FieldInput{};
}

std::string AcceptedCharacters(std::uint8_t charClass) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string digits = "0123456789";
    const std::string common = letters + digits + "!\"\x9c";
    switch (charClass) {
    case 1:
        // Character 26 is left out: stored in a field it would end the data file the
        // field is saved in, and every line after it would be lost on the next read.
        return common + "$%^&*()_+=-][{]#~@':;?/>.<,|\\ " + CharRange(127, 255) +
               CharRange(1, 31, 26);
    case 2:
        return letters;
    case 3:
        return digits;
    case 4:
        return digits + "+-E.";
    case 5:
        return common + "$%^&*()_+=-~@/.:\\";
    case 6:
        return "-,()" + digits;
    case 7:
        return digits + "+-";
    default:
        return "";
    }
}

FieldEnd EditField(std::uint8_t column, std::uint8_t row, std::uint8_t width,
                   std::uint8_t maxLength, std::string& text, std::uint8_t charClass,
                   std::uint8_t status, bool& insertMode, std::uint8_t editAttr) {
    Field f;
    f.column = column;
    f.row = row;
    f.width = width;
    f.maxLength = maxLength;
    LoadText(f, text);
    f.cursor = f.length > f.width ? 1 : f.length + 1;
    f.accepted = AcceptedCharacters(charClass);
    ShapeCursor(insertMode);

    FieldEnd end{status, 0};
    bool done = false;
    while (!done) {
        Redraw(f, editAttr, insertMode);
        const bool extended = WaitKey(end.key);
        done = extended ? HandleExtended(f, end.key, text, end.status, insertMode)
                        : HandlePlain(f, end.key, text, end.status, insertMode);
    }
    Redraw(f, ConsoleTextAttr(), insertMode);
    return end;
}

FieldEnd EditInputField(std::uint8_t column, std::uint8_t row, std::uint8_t width,
                        std::uint8_t maxLength, std::string& text, std::uint8_t charClass,
                        FieldInput& input, std::uint8_t editAttr) {
    const FieldEnd end = EditField(column, row, width, maxLength, text, charClass,
                                   input.FieldStatus, input.InsertMode, editAttr);
    input.FieldStatus = end.status;
    input.LastKey = end.key;
    return end;
}

} // namespace kelva
