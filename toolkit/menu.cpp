#include "toolkit/menu.h"

#include <algorithm>

#include "platform/base/colors.h"
#include "platform/pc/keys.h"
#include "platform/pc/pc.h"
#include "platform/pc/video_grid.h"
#include "toolkit/field_editor.h"
#include "toolkit/key_wait.h"
#include "toolkit/screen.h"
#include "toolkit/strings.h"
#include "toolkit/windows.h"

namespace kelva {

namespace {

constexpr int EntrySlot = 80; // characters an entry holds

// The bar is centred in 79 columns; a drop-down that would reach past the screen is
// moved left to end at column 79, which leaves the last column to its shadow.
constexpr int BarWidth = ScreenColumns - 1;
constexpr int LastDropDownColumn = ScreenColumns - 1;

// The menu's colours by role; only the highlighted item differs on a monochrome screen.
constexpr CellColors BarLabel{LightGray, Black};
constexpr CellColors BarLabelChosen{Black, Cyan};
constexpr CellColors BoxFrame{LightCyan, Black}; // the frame and the inside
constexpr std::uint8_t BoxFrameType = 4;
constexpr CellColors BoxTitle{Yellow, Blue};
constexpr CellColors BoxShadow{DarkGray, Black};
constexpr CellColors Item{LightGray, Black};
constexpr CellColors ItemChosen{Blue, LightGray};
constexpr CellColors ItemChosenMono{Black, LightGray};

bool IsBarEntry(const std::string& entry) {
    return LeftPart(entry, 1) == "|";
}

// The state of one RunMenu call.
struct MenuCall {
    MenuList list;
    std::uint16_t count;
    int bar = 0;
    int item = 0;
    int barColumn = 1; // where the current label starts; also the drop-down's left edge
};

std::string Entry(const MenuCall& m, int n) {
    return MenuEntry(m.list, m.count, n);
}

int CurrentEntry(const MenuCall& m) {
    const int index = BarEntryIndex(m.list, m.count, m.bar);
    return ItemCount(m.list, m.count, m.bar) > 0 ? index + m.item : index;
}

void DrawBar(MenuCall& m) {
    int total = 0;
    for (int e = 1; e <= m.count; ++e)
        if (IsBarEntry(Entry(m, e))) total += static_cast<int>(Entry(m, e).size()) + 2;
    int x = (BarWidth - total) / 2;
    if (x < 1) x = 2;
    const int gap = total > BarWidth ? 1 : 2;
    int b = 0;
    for (int e = 1; e <= m.count; ++e) {
        const std::string entry = Entry(m, e);
        if (!IsBarEntry(entry)) continue;
        ++b;
        const std::string label = RightPart(entry, static_cast<std::uint8_t>(entry.size() - 1));
        if (b == m.bar) {
            WriteAt(x, 1, BarLabelChosen, label);
            m.barColumn = x;
        } else {
            WriteAt(x, 1, BarLabel, label);
        }
        x += static_cast<int>(entry.size()) + gap;
    }
}

// Visits the shadow's cells: two columns right of the box from its second row down, one
// row under it from its third column on, each with the array slot that saves it.
template <typename Visit> void ForEachShadowCell(MenuBox& box, Visit visit) {
    if (box.right < ScreenColumns) {
        for (int row = box.top + 1; row <= box.bottom; ++row) {
            visit(box.right + 1, row, box.rightShadow1[row]);
            if (box.right < ScreenColumns - 1) visit(box.right + 2, row, box.rightShadow2[row]);
        }
    }
    if (box.bottom < ScreenRows) {
        const int last = std::min(box.right + 2, ScreenColumns);
        for (int c = box.left + 2; c <= last; ++c)
            visit(c, box.bottom + 1, box.bottomShadow[c]);
    }
}

void OpenMenuBox(int level) {
    MenuBox& box = Menu.MenuBoxes[level];
    box.rightShadow1.fill(0);
    box.rightShadow2.fill(0);
    box.bottomShadow.fill(0);
    if (!box.open) {
        box.open = true;
        OpenWindow(box.left, box.top, box.right, box.bottom, BoxFrame.fg, BoxFrame.bg,
                   BoxFrameType);
    }
    WriteAt(box.right - static_cast<int>(box.title.size()), box.top, BoxTitle, box.title);
    // The shadow darkens the cells under it and keeps their colours to give back.
    ForEachShadowCell(box, [](int column, int row, std::uint8_t& saved) {
        saved = ReadAttr(column, row);
        SetCellAttr(column, row, MakeAttr(BoxShadow.fg, BoxShadow.bg));
    });
}

void CloseMenuBox(int level) {
    MenuBox& box = Menu.MenuBoxes[level];
    CloseWindow();
    box.open = false;
    // The saved colours come back without their blink bit.
    ForEachShadowCell(box, [](int column, int row, std::uint8_t& saved) {
        SetCellAttr(column, row, saved & 0x7F);
    });
}

void OpenDropDown(MenuCall& m) {
    if (Menu.MenuBoxes[0].open) CloseMenuBox(0);
    const int n = ItemCount(m.list, m.count, m.bar);
    if (n == 0) return;
    MenuBox& box = Menu.MenuBoxes[0];
    int left = m.barColumn;
    int right = m.barColumn + ItemWidth(m.list, m.count, m.bar) + 1;
    if (right > ScreenColumns) {
        left = m.barColumn - (right - LastDropDownColumn);
        right = LastDropDownColumn;
        m.barColumn = left;
    }
    box.left = static_cast<std::uint8_t>(left);
    box.top = 2;
    box.right = static_cast<std::uint8_t>(right);
    box.bottom = static_cast<std::uint8_t>(n + 3);
    box.title.clear();
    OpenMenuBox(0);
}

void DrawItems(MenuCall& m) {
    const int n = ItemCount(m.list, m.count, m.bar);
    if (n > 0 && m.item < 1) m.item = 1;
    const int first = BarEntryIndex(m.list, m.count, m.bar) + 1;
    for (int k = 1; k <= n; ++k) {
        const std::string item = Entry(m, first + k - 1);
        if (k == m.item)
            WriteAt(m.barColumn + 1, k + 2, Menu.HighlightFg, Menu.HighlightBg, item);
        else
            WriteAt(m.barColumn + 1, k + 2, Item, item);
    }
}

// Only the code counts, so a typed capital letter acts as the cursor key of that code.
void ActOnKey(MenuCall& m, std::uint8_t code) {
    const int bars = BarCount(m.list, m.count);
    const int items = ItemCount(m.list, m.count, m.bar);
    switch (code) {
    case key::Right:
        m.bar = m.bar + 1 > bars ? 1 : m.bar + 1;
        m.item = 1;
        break;
    case key::Left:
        m.bar = m.bar - 1 < 1 ? bars : m.bar - 1;
        m.item = 1;
        break;
    case key::Down:
        m.item = m.item + 1 > items ? 1 : m.item + 1;
        break;
    case key::Up:
        m.item = m.item - 1 < 1 ? items : m.item - 1;
        break;
    case key::PgUp:
        m.item = 1;
        break;
    case key::PgDn:
        m.item = items;
        break;
    default:
        break;
    }
}

} // namespace

MenuSettings Menu;

void NoMenuHelp(std::uint16_t) {}

void InitMenu() {
    CursorHidden();
    Input.InsertMode = false;
    Input.FieldStatus = StatusAllKeys;
    Menu = MenuSettings{};
    const CellColors chosen = VideoInfo.IsMono ? ItemChosenMono : ItemChosen;
    Menu.HighlightFg = chosen.fg;
    Menu.HighlightBg = chosen.bg;
}

std::uint16_t RunMenu(MenuList list, std::uint16_t count, std::uint16_t start) {
    MenuCall m{list, count};
    m.bar = BarOfEntry(list, count, start);
    m.item = ItemOfEntry(list, count, start);
    int previousBar = 0;
    int previousItem = m.item;
    if (Menu.MenuBoxes[0].open) CloseMenuBox(0);
    std::uint8_t code = 0;
    while (code != key::Enter && code != key::Esc) {
        if (m.bar != previousBar) {
            DrawBar(m);
            OpenDropDown(m);
            DrawItems(m);
        }
        if (m.item != previousItem) DrawItems(m);
        previousBar = m.bar;
        previousItem = m.item;
        Menu.MenuHelpHook(static_cast<std::uint16_t>(CurrentEntry(m)));
        // No idle clock and no screen save here, only the idle hook.
        code = WaitKeyCode(Menu.IdleHook);
        ActOnKey(m, code);
    }
    return code == key::Esc ? 0 : static_cast<std::uint16_t>(CurrentEntry(m));
}

std::string MenuEntry(MenuList list, std::uint16_t count, int n) {
    if (n < 1 || n > count) return "";
    return list[n - 1].substr(0, EntrySlot);
}

int BarCount(MenuList list, std::uint16_t count) {
    int bars = 0;
    for (int e = 1; e <= count; ++e)
        if (IsBarEntry(MenuEntry(list, count, e))) ++bars;
    return bars;
}

int BarEntryIndex(MenuList list, std::uint16_t count, int b) {
    int bars = 0;
    for (int e = 1; e <= count; ++e)
        if (IsBarEntry(MenuEntry(list, count, e)) && ++bars == b) return e;
    return count;
}

int BarOfEntry(MenuList list, std::uint16_t count, int e) {
    if (e < 1 || e > count) return BarCount(list, count);
    int bars = 0;
    for (int i = 1; i <= e; ++i)
        if (IsBarEntry(MenuEntry(list, count, i))) ++bars;
    return bars;
}

int ItemOfEntry(MenuList list, std::uint16_t count, int e) {
    if (e < 1 || e > count) return ItemCount(list, count, BarCount(list, count));
    int k = 0;
    for (int i = e; i >= 1 && !IsBarEntry(MenuEntry(list, count, i)); --i)
        ++k;
    return k;
}

int ItemCount(MenuList list, std::uint16_t count, int b) {
    int n = 0;
    for (int e = BarEntryIndex(list, count, b) + 1;
         e <= count && !IsBarEntry(MenuEntry(list, count, e)); ++e)
        ++n;
    return n;
}

int ItemWidth(MenuList list, std::uint16_t count, int b) {
    int width = 0;
    const int first = BarEntryIndex(list, count, b) + 1;
    for (int e = first; e < first + ItemCount(list, count, b); ++e)
        width = std::max(width, static_cast<int>(MenuEntry(list, count, e).size()));
    return width;
}

} // namespace kelva
