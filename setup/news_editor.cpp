#include "setup/news_editor.h"

#include <array>

#include "data_files/data_file_names.h"
#include "data_files/news_file.h"
#include "platform/pc/text_console.h"
#include "platform/pc/video_grid.h"
#include "setup/dialog_parts.h"
#include "setup/file_exists.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace kelva {

namespace {

constexpr int MaxPage = 10;

// The answer is shown in NewsHeaderFg beside its question in NewsLabelFg.
constexpr DialogField PageQuestion = {22, 14, "Edit Page (1-10) : ", 41, 2};

// In the order of the field loop, which is also the drawing order, row by row.
constexpr std::array<LineField, 24> NewsFields = {{
    {{4, 4, "Date-Color    : ", 20, 2}, DateColorLine},
    {{24, 4, "Date          : ", 40, 12}, DateLine},
    {{4, 5, "Subject-Color : ", 20, 2}, SubjectColorLine},
    {{24, 5, "Subject       : ", 40, 30}, SubjectLine},
    {{4, 6, "Line-1-Color  : ", 20, 2}, LineColorLine(1)},
    {{24, 6, "Line-2-Color  : ", 40, 2}, LineColorLine(2)},
    {{4, 7, "Line-3-Color  : ", 20, 2}, LineColorLine(3)},
    {{24, 7, "Line-4-Color  : ", 40, 2}, LineColorLine(4)},
    {{4, 8, "Line-5-Color  : ", 20, 2}, LineColorLine(5)},
    {{24, 8, "Line-6-Color  : ", 40, 2}, LineColorLine(6)},
    {{4, 9, "Line-7-Color  : ", 20, 2}, LineColorLine(7)},
    {{24, 9, "Line-8-Color  : ", 40, 2}, LineColorLine(8)},
    {{4, 10, "Line-9-Color  : ", 20, 2}, LineColorLine(9)},
    {{24, 10, "Line-10-Color : ", 40, 2}, LineColorLine(10)},
    {{4, 12, "1 : ", 8, 70}, LineTextLine(1)},
    {{4, 13, "2 : ", 8, 70}, LineTextLine(2)},
    {{4, 14, "3 : ", 8, 70}, LineTextLine(3)},
    {{4, 15, "4 : ", 8, 70}, LineTextLine(4)},
    {{4, 16, "5 : ", 8, 70}, LineTextLine(5)},
    {{4, 17, "6 : ", 8, 70}, LineTextLine(6)},
    {{4, 18, "7 : ", 8, 70}, LineTextLine(7)},
    {{4, 19, "8 : ", 8, 70}, LineTextLine(8)},
    {{4, 20, "9 : ", 8, 70}, LineTextLine(9)},
    {{4, 21, "10: ", 8, 70}, LineTextLine(10)},
}};
static_assert(ValueFollowsLabel(PageQuestion));
static_assert(ValuesFollowLabels(NewsFields));

// Fields 1 to 14 (date, subject and the body colours) show their values in
// NewsHeaderFg, the body texts in NewsBodyFg; the console colour follows, so that a field
// left is drawn as it was.
constexpr int LastHeaderField = 14;

int ValueFg(int field) {
    return field <= LastHeaderField ? NewsHeaderFg : NewsBodyFg;
}

// Asks which page to edit; 0 when the answer names none (or the question was left with
// Esc, which keeps the answer empty).
int AskForPage() {
    std::string answer;
    OpenDialogWindow(20, 13, 60, 15, "Question");
    DrawDialogField(PageQuestion, answer, NewsLabelFg, NewsHeaderFg);
    Input.FieldStatus = StatusEnter; // as an Enter leaves it: every key works
    EditDialogField(PageQuestion, answer, Input);
    CloseWindow();
    return PageOfAnswer(answer);
}

void EditPageFields(NewsPage& page) {
    Input.FieldStatus = StatusEnter; // as an Enter leaves it: every key works
    int current = 1;
    std::uint8_t lastKey = 0;
    do {
        const LineField& field = NewsFields[current - 1];
        ConsoleSetForeground(ValueFg(current));
        lastKey = EditDialogField(field.place, page[field.line], Input);
    } while (MoveToNextField(current, static_cast<int>(NewsFields.size()), lastKey));
}

} // namespace

int PageOfAnswer(const std::string& answer) {
    for (int n = 1; n <= MaxPage; ++n) {
        if (answer == std::to_string(n)) return n;
    }
    return 0;
}

void EditNewsPage() {
    if (!FileExists(NewsFileName)) WriteDefaultNews();

    const int n = AskForPage();
    if (n == 0) {
        CursorHidden();
        return;
    }
    NewsPage page = ReadNewsPage(n);

    OpenDialogWindow(1, 3, ScreenColumns, 23, "News Message Editor");
    for (int i = 0; i < static_cast<int>(NewsFields.size()); ++i) {
        const LineField& field = NewsFields[i];
        DrawDialogField(field.place, page[field.line], NewsLabelFg, ValueFg(i + 1));
    }

    EditPageFields(page);

    CursorHidden();
    CloseWindow();
    ReplaceNewsPage(n, page);
    ConsoleSetForeground(MenuFg);
}

} // namespace kelva
